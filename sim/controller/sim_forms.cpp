/*
 * Checks a command text against a usage-style form and can rebuild it in one fixed spelling.
 * ParseForm turns the form into positionals and options, while TextWords cuts the text into words
 * with quoted values joined. MatchForm then walks those words once, sorting each into a
 * positional, an option with its values or the unchecked rest, and only afterwards tests that
 * nothing required is absent. Both sides are parsed anew on each call, so no state is shared
 * between calls.
 */
#include "sim_forms.h"

#include <strings.h>

#include <vector>

namespace qorsim {
namespace {

struct Option {
  std::string shortName;              // "-c", or "" for a long name alone
  std::string longName;               // "count" (without the dashes), or ""
  std::vector<std::string> values;    // "<...>" any word, else the word as written
  bool optional = false;
};

struct Form {
  std::vector<std::string> positionals;  // words and "*"
  // One count is enough because ParseForm lets optional positionals stand only after the required
  // ones.
  size_t required = 0;                   // positionals that must be given
  bool rest = false;                     // "..."
  std::vector<Option> options;
};

// The sizes are compared first because strncasecmp, limited to a's length, would otherwise accept
// a mere beginning of b.
bool SameWord(std::string_view a, std::string_view b) {
  return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

std::vector<std::string> Split(std::string_view text) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r')) ++i;
    if (i == text.size()) break;
    size_t end = i;
    while (end < text.size() && text[end] != ' ' && text[end] != '\t' && text[end] != '\n' && text[end] != '\r') ++end;
    words.emplace_back(text.substr(i, end - i));
    i = end;
  }
  return words;
}

// The text's words, a quoted value with blanks joined into one word.
std::vector<std::string> TextWords(std::string_view text) {
  std::vector<std::string> words;
  bool open = false;
  for (std::string& w : Split(text)) {
    if (open) {
      words.back() += " " + w;
      open = w.back() != '"';
      continue;
    }
    // A lone quote mark is both first and last character, so the size test makes it open a value.
    // The words "a and b" become one word, joined by a single blank however many stood between
    // them.
    open = w.front() == '"' && (w.size() == 1 || w.back() != '"');
    words.push_back(std::move(w));
  }
  return words;
}

bool ParseForm(std::string_view text, Form* form) {
  // Points into form->options, which may move when it grows, so it is set again right after each
  // push_back.
  Option* current = nullptr;  // the option whose values may follow (the last one read)
  bool inBrackets = false;
  for (std::string token : Split(text)) {
    bool opens = token.front() == '[', closes = token.back() == ']';
    if (opens) token.erase(0, 1);
    if (closes && !token.empty()) token.pop_back();
    if (token.empty() || (token.front() == '<') != (token.back() == '>')) return false;
    if (token[0] == '-') {
      Option o;
      // For "-c|--count" the first pass takes "-c" up to the bar at 2, the second takes "--count"
      // from 3, and start = 11 then ends the loop.
      for (size_t start = 0; start <= token.size();) {
        size_t bar = token.find('|', start);
        if (bar == std::string::npos) bar = token.size();
        const std::string name = token.substr(start, bar - start);
        if (name.rfind("--", 0) == 0) o.longName = name.substr(2);
        else o.shortName = name;
        start = bar + 1;
      }
      o.optional = opens;
      form->options.push_back(o);
      current = &form->options.back();
    } else if (current != nullptr && (inBrackets || !opens) && token != "..." && token != "*") {
      current->values.push_back(token);
    } else if (token == "...") {
      form->rest = true;
    } else {
      // Brackets round a positional must hold exactly one word. In "get [*] x" the required count
      // is still 1 when two positionals are stored, so x is rejected.
      if (opens != closes || (!opens && form->required != form->positionals.size())) return false;
      form->positionals.push_back(token);
      if (!opens) form->required = form->positionals.size();
    }
    if (opens && !closes) inBrackets = true;
    if (closes) {
      inBrackets = false;
      current = nullptr;
    }
  }
  return !inBrackets;
}

// The option a word of the text names, or null; `inlineValue` receives the value of "--long=value".
const Option* FindOption(const Form& form, const std::string& word, std::string* inlineValue, bool* hasInline) {
  *hasInline = false;
  if (word.rfind("--", 0) == 0 && word.size() > 2) {
    std::string name = word.substr(2);
    if (size_t eq = name.find('='); eq != std::string::npos) {
      *inlineValue = name.substr(eq + 1);
      *hasInline = true;
      name.erase(eq);
    }
    const Option* found = nullptr;
    int starts = 0;
    for (const Option& o : form.options) {
      if (o.longName.empty()) continue;
      // An exact name wins at once, even if it also begins a longer one. Otherwise the start must
      // be unique: "--co" names nothing when both "count" and "config" exist.
      if (o.longName == name) return &o;
      if (o.longName.rfind(name, 0) == 0) found = &o, ++starts;
    }
    return starts == 1 ? found : nullptr;
  }
  for (const Option& o : form.options)
    if (!o.shortName.empty() && o.shortName == word) return &o;
  return nullptr;
}

bool ValueFits(const std::string& pattern, const std::string& value) {
  return (pattern.front() == '<' && pattern.back() == '>') || SameWord(pattern, value);
}

}  // namespace

bool FormParses(std::string_view formText) {
  Form form;
  return ParseForm(formText, &form);
}

bool MatchForm(std::string_view formText, std::string_view text, std::string* canonical) {
  Form form;
  if (!ParseForm(formText, &form)) return false;
  const std::vector<std::string> words = TextWords(text);
  std::vector<std::string> positionals, rest;
  std::vector<std::vector<std::string>> given(form.options.size());
  std::vector<bool> seen(form.options.size(), false);
  for (size_t i = 0; i < words.size(); ++i) {
    const std::string& w = words[i];
    // A single "-" counts as a positional word, not as an option.
    if (w.size() < 2 || w[0] != '-') {
      (positionals.size() < form.positionals.size() || !form.rest ? positionals : rest).push_back(w);
      continue;
    }
    std::string inlineValue;
    bool hasInline = false;
    const Option* o = FindOption(form, w, &inlineValue, &hasInline);
    if (o == nullptr) {
      // With "..." only the unknown option's own word goes to the rest; a value after it is read
      // as an ordinary word and may fill an open positional.
      if (!form.rest) return false;
      rest.push_back(w);
      continue;
    }
    const size_t k = static_cast<size_t>(o - form.options.data());
    if (seen[k] || (hasInline && o->values.empty())) return false;
    seen[k] = true;
    std::vector<std::string> values;
    if (hasInline) values.push_back(inlineValue);
    // An inline value counts as the first, and the others are taken as they stand, even when they
    // begin with "-". Moving i here keeps the outer loop from reading them again.
    while (values.size() < o->values.size()) {
      if (++i == words.size()) return false;
      values.push_back(words[i]);
    }
    for (size_t v = 0; v < values.size(); ++v)
      if (!ValueFits(o->values[v], values[v])) return false;
    given[k] = values;
  }
  if (positionals.size() < form.required || positionals.size() > form.positionals.size()) return false;
  for (size_t p = 0; p < positionals.size(); ++p)
    if (form.positionals[p] != "*" && form.positionals[p].front() != '<' && !SameWord(form.positionals[p], positionals[p]))
      return false;
  for (size_t k = 0; k < form.options.size(); ++k)
    if (!seen[k] && !form.options[k].optional) return false;
  // Reached only after every check has passed, so a failed match leaves the caller's string
  // untouched.
  if (canonical != nullptr) {
    std::string out;
    auto add = [&out](const std::string& w) { out += (out.empty() ? "" : " ") + w; };
    for (const std::string& p : positionals) add(p);
    for (size_t k = 0; k < form.options.size(); ++k) {
      if (!seen[k]) continue;
      const Option& o = form.options[k];
      // The short name is preferred, so "--cou=5" comes out as "-c 5" for the form "-c|--count
      // <n>".
      add(o.shortName.empty() ? "--" + o.longName : o.shortName);
      for (const std::string& v : given[k]) add(v);
    }
    for (const std::string& r : rest) add(r);
    *canonical = out;
  }
  return true;
}

}  // namespace qorsim
