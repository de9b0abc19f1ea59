// The class catalogue as data: every fixture file in catalogue/ describes one class as transcribed
// from its property tables; the class is registered by a lookup and the registry (properties in
// order with type and qualifiers, class qualifiers) and the provider property table are compared
// with it. A new class needs only its fixture file.
//
// Fixture lines (blank lines and lines starting with '#' are skipped):
//   class <name>                                  the class (first line)
//   table none                                    the provider record carries no property table
//   cq <name> <type> <flag1> <flag2> "<value>"    a class qualifier, in order
//   p <position> <name> <type> <access> <row>     a class property, in order (a name holding a blank
//                                                 in double quotes); access rw, ro, wo, key;
//                                                 row: the provider table's row of that name: gs, g-,
//                                                 -s, -- (getter, setter present) or none
//   q <name> <type> <flag1> <flag2> "<value>"     a qualifier of the property above, in order
//   r <name> <row>                                a provider-table row that is no class property
//   variant <name>                                the properties after it hold for that controller
//                                                 variant (kVariants below); before: the default
#include <dirent.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iomanip>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "list.h"
#include "managedsys.h"
#include "omutil.h"
#include "provider.h"
#include "providers_fixture.h"
#include "qoripmi.h"

namespace {

struct Qual {
  std::string name, value;
  uint32_t type = 0, flag1 = 0, flag2 = 0;
  bool operator==(const Qual&) const = default;
};
struct Prop {
  int position = 0;
  std::string name, access, row;
  uint32_t type = 0;
  std::vector<Qual> quals;
};
struct Variant {
  std::vector<Prop> props;
  std::vector<std::pair<std::string, std::string>> extraRows;  // r lines
};
struct ClassFixture {
  std::string file, name;
  bool noTable = false;
  std::vector<Qual> classQuals;
  std::map<std::string, Variant> variants;  // "" is the default
};

std::ostream& operator<<(std::ostream& os, const Qual& q) {
  return os << q.name << " " << q.type << " " << q.flag1 << " " << q.flag2 << " \"" << q.value << "\"";
}

// Controller variants a fixture may name: the setting that makes the class init pick the other
// table, and its undoing.
struct VariantSetup {
  std::function<void()> apply, undo;
};
uint16_t savedQexa = 0;
const std::map<std::string, VariantSetup>& Variants() {
  static const std::map<std::string, VariantSetup> variants = {
      {"modular", {[] { savedQexa = qexaPresent; qexaPresent = 0x81; }, [] { qexaPresent = savedQexa; }}},
      // The controller's command service does not answer when the class registers.
      {"command-service-unavailable",
       {[] { qorsim::State::FromEnv().setValue(qorsim::kControllerFile, "cmdservice.unavailable", "1"); },
        [] { qorsim::State::FromEnv().setValue(qorsim::kControllerFile, "cmdservice.unavailable", "0"); }}},
  };
  return variants;
}

Qual ParseQual(std::istringstream& in, const std::string& line, const std::string& where) {
  Qual q;
  in >> q.name >> q.type >> q.flag1 >> q.flag2;
  size_t open = line.find('"'), close = line.rfind('"');
  EXPECT_TRUE(open != std::string::npos && close > open) << where << ": value in double quotes";
  if (open != std::string::npos && close > open) q.value = line.substr(open + 1, close - open - 1);
  return q;
}

ClassFixture Load(const std::string& file) {
  ClassFixture c;
  c.file = file;
  std::ifstream in(std::string(QOR_CATALOGUE_DIR) + "/" + file);
  std::string line, variant;
  int number = 0;
  Prop* last = nullptr;
  while (std::getline(in, line)) {
    ++number;
    if (line.empty() || line[0] == '#') continue;
    const std::string where = file + ":" + std::to_string(number);
    std::istringstream words(line);
    std::string kind;
    words >> kind;
    if (kind == "class") {
      words >> c.name;
    } else if (kind == "table") {
      c.noTable = true;
    } else if (kind == "cq") {
      c.classQuals.push_back(ParseQual(words, line, where));
    } else if (kind == "variant") {
      words >> variant;
      EXPECT_TRUE(Variants().count(variant)) << where << ": unknown variant " << variant;
      last = nullptr;
    } else if (kind == "p") {
      Prop p;
      words >> p.position >> std::quoted(p.name) >> p.type >> p.access >> p.row;
      auto& props = c.variants[variant].props;
      EXPECT_EQ(p.position, static_cast<int>(props.size())) << where << ": positions count from 0";
      props.push_back(p);
      last = &props.back();
    } else if (kind == "q") {
      EXPECT_NE(last, nullptr) << where << ": a qualifier follows its property";
      if (last != nullptr) last->quals.push_back(ParseQual(words, line, where));
    } else if (kind == "r") {
      std::string name, row;
      words >> name >> row;
      c.variants[variant].extraRows.emplace_back(name, row);
    } else {
      ADD_FAILURE() << where << ": unknown line";
    }
  }
  EXPECT_FALSE(c.name.empty()) << file << ": no class line";
  if (c.variants.empty()) c.variants[""];
  return c;
}

std::vector<std::string> FixtureFiles() {
  std::vector<std::string> files;
  if (DIR* dir = opendir(QOR_CATALOGUE_DIR)) {
    while (dirent* e = readdir(dir)) {
      std::string name = e->d_name;
      if (name.size() > 4 && name.compare(name.size() - 4, 4, ".txt") == 0) files.push_back(name);
    }
    closedir(dir);
  }
  std::sort(files.begin(), files.end());
  return files;
}

std::vector<Qual> Stored(ListNode* head) {
  std::vector<Qual> out;
  for (ListNode* n = head; n != nullptr; n = n->next) {
    const auto* q = static_cast<const QualifierRecord*>(n->object);
    out.push_back({q->name, q->value, q->type, q->flag1, q->flag2});
  }
  return out;
}

std::string RowWord(const PropertyTableEntry* row) {
  if (row == nullptr) return "none";
  return std::string(row->HasGetter() ? "g" : "-") + (row->HasSetter() ? "s" : "-");
}

bool HasQual(const std::vector<Qual>& quals, const char* name) {
  return std::any_of(quals.begin(), quals.end(), [&](const Qual& q) { return q.name == name; });
}

class Catalogue : public provtest::ProvidersTest, public testing::WithParamInterface<std::string> {
 protected:
  void Check(const ClassFixture& c, const Variant& v) {
    ProviderRecord* provider = ObjMgrGetProviderObject(c.name.c_str());
    ASSERT_NE(provider, nullptr) << "the lookup registers the class and its provider";
    ClassRecord* cls = ObjMgrFindClass(c.name.c_str());
    ASSERT_NE(cls, nullptr);
    EXPECT_EQ(provider->flags, 14u);
    EXPECT_EQ(Stored(cls->qualifierList), c.classQuals) << "class qualifiers";

    std::vector<std::string> names;
    for (ListNode* n = cls->propertyList; n != nullptr; n = n->next)
      names.push_back(static_cast<const PropertyRecord*>(n->object)->name);
    std::vector<std::string> want;
    for (const Prop& p : v.props) want.push_back(p.name);
    EXPECT_EQ(names, want) << "properties in table order";

    size_t rows = 0;
    for (const Prop& p : v.props) {
      SCOPED_TRACE(c.file + ": " + p.name);
      PropertyRecord* record = ObjMgrGetPropertyObject(c.name.c_str(), p.name.c_str());
      ASSERT_NE(record, nullptr);
      EXPECT_EQ(record->type, p.type);
      const std::vector<Qual> stored = Stored(record->qualifierList);
      EXPECT_EQ(stored, p.quals);
      const char* access = HasQual(stored, "Key") ? "key" : HasQual(stored, "Read") ? "ro"
                           : HasQual(stored, "Write")                              ? "wo"
                                                                                   : "rw";
      EXPECT_EQ(p.access, access);
      const PropertyTableEntry* row = PropertyTableFind(provider->propertyTable, p.name.c_str());
      EXPECT_EQ(RowWord(row), p.row);
      rows += row != nullptr;
    }
    for (const auto& [name, word] : v.extraRows) {
      EXPECT_EQ(RowWord(PropertyTableFind(provider->propertyTable, name.c_str())), word) << name;
      ++rows;
    }
    if (c.noTable) {
      EXPECT_EQ(provider->propertyTable, nullptr);
      return;
    }
    ASSERT_NE(provider->propertyTable, nullptr);
    size_t tableRows = 0;
    for (const PropertyTableEntry* r = provider->propertyTable; r->name != nullptr; ++r) ++tableRows;
    EXPECT_EQ(tableRows, rows) << "every provider-table row is listed";
  }
};

TEST_P(Catalogue, RegistryAndProviderTableMatchTheFixture) {
  const ClassFixture c = Load(GetParam());
  ASSERT_FALSE(HasFailure());
  for (const auto& [variant, v] : c.variants) {
    SCOPED_TRACE("variant '" + variant + "'");
    if (!variant.empty()) Variants().at(variant).apply();
    Check(c, v);
    if (!variant.empty()) Variants().at(variant).undo();
    EXPECT_EQ(ManagedSystemUninitClassAndProvider(c.name.c_str()), 0u);
  }
}

INSTANTIATE_TEST_SUITE_P(Classes, Catalogue, testing::ValuesIn(FixtureFiles()),
                         [](const testing::TestParamInfo<std::string>& info) {
                           return info.param.substr(0, info.param.size() - 4);
                         });

TEST(CatalogueFiles, EveryFixtureNamesARowOfTheTable) {
  const std::vector<std::string> files = FixtureFiles();
  ASSERT_FALSE(files.empty());
  for (const std::string& file : files) {
    const ClassFixture c = Load(file);
    bool found = false;
    for (const ManagedSystemEntry* row = ManagedSystemTable; row->className != nullptr; ++row)
      found = found || c.name == row->className;
    EXPECT_TRUE(found) << file << ": " << c.name;
  }
}

}  // namespace
