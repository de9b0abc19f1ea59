// The class catalogue as data: every fixture file in catalogue/ describes one class as transcribed
// from its property tables; the class is registered by a lookup and the registry (properties in
// order with type and qualifiers, class qualifiers), the defaults of its class property table and
// the provider property table (the accessor bound to each name, by its symbol) are compared with it.
// A new class needs only its fixture file.
//
// Fixture lines (blank lines and lines starting with '#' are skipped):
//   class <name>                                  the class (first line)
//   table none                                    the provider record carries no property table (the
//                                                 provider's own table is checked where kOwnTables has it)
//   cq <name> <type> <flag1> <flag2> "<value>"    a class qualifier, in order
//   p <position> <name> <type> <access> <getter> <setter> "<default>"
//                                                 a class property, in order (a name holding a blank
//                                                 in double quotes); access rw, ro, wo, key; getter
//                                                 and setter: the accessors of the provider-table row
//                                                 of that name, "-" where the row has none, both
//                                                 "none" when no row has the name; the default text
//   q <name> <type> <flag1> <flag2> "<value>"     a qualifier of the property above, in order
//   r <name> <getter> <setter>                    a provider-table row that is no class property
//   variant <name>                                the properties after it hold for that controller
//                                                 variant (kVariants below); before: the default
#include <cxxabi.h>
#include <dirent.h>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iomanip>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "alert.h"
#include "list.h"
#include "managedsys.h"
#include "omutil.h"
#include "pef.h"
#include "provider.h"
#include "providers_fixture.h"
#include "qoripmi.h"
#include "user.h"

namespace {

struct Qual {
  std::string name, value;
  uint32_t type = 0, flag1 = 0, flag2 = 0;
  bool operator==(const Qual&) const = default;
};
// The accessors of a provider-table row, by name: "-" for none, both "none" for no row.
struct Accessors {
  std::string getter, setter;
  bool operator==(const Accessors&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Accessors& a) { return os << a.getter << " " << a.setter; }
struct Prop {
  int position = 0;
  std::string name, access, defaultText;
  Accessors accessors;
  uint32_t type = 0;
  std::vector<Qual> quals;
};
struct Variant {
  std::vector<Prop> props;
  std::vector<std::pair<std::string, Accessors>> extraRows;  // r lines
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
      words >> p.position >> std::quoted(p.name) >> p.type >> p.access >> p.accessors.getter >> p.accessors.setter >>
          std::quoted(p.defaultText);
      EXPECT_FALSE(words.fail()) << where << ": a property line has seven fields";
      auto& props = c.variants[variant].props;
      EXPECT_EQ(p.position, static_cast<int>(props.size())) << where << ": positions count from 0";
      props.push_back(p);
      last = &props.back();
    } else if (kind == "q") {
      EXPECT_NE(last, nullptr) << where << ": a qualifier follows its property";
      if (last != nullptr) last->quals.push_back(ParseQual(words, line, where));
    } else if (kind == "r") {
      std::string name;
      Accessors row;
      words >> name >> row.getter >> row.setter;
      EXPECT_FALSE(words.fail()) << where << ": a row line has three fields";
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

// The name of the function at `fn` as its symbol says (without the parameter list), "-" for none,
// "?" for an address that is no exported function's start.
std::string FunctionName(const void* fn) {
  if (fn == nullptr) return "-";
  Dl_info info{};
  if (dladdr(fn, &info) == 0 || info.dli_sname == nullptr || info.dli_saddr != fn) return "?";
  int status = 0;
  char* plain = abi::__cxa_demangle(info.dli_sname, nullptr, nullptr, &status);
  std::string name = plain != nullptr ? plain : info.dli_sname;
  free(plain);
  return name.substr(0, name.find('('));
}

Accessors RowAccessors(const PropertyTableEntry* row) {
  if (row == nullptr) return {"none", "none"};
  // Every form of the unions starts at the function's address.
  return {FunctionName(row->HasGetter() ? reinterpret_cast<const void*>(row->getter.plain) : nullptr),
          FunctionName(row->HasSetter() ? reinterpret_cast<const void*>(row->setter.plain) : nullptr)};
}

// Providers whose record carries no table and whose own operations use one of the accessors' rows.
const std::map<std::string, const PropertyTableEntry* (*)()>& OwnTables() {
  static const std::map<std::string, const PropertyTableEntry* (*)()> tables = {
      {"OEM_ZELKOR_Alert", ProviderPropertyTable<AlertAccessorEntries>},
      {"OEM_ZELKOR_PET", ProviderPropertyTable<PetAccessorEntries>},
      {"OEM_ZELKOR_PETIpv6", ProviderPropertyTable<PetIpv6AccessorEntries>},
      {"OEM_ZELKOR_User", ProviderPropertyTable<UserAccessorEntries>},
      {"OEM_ZELKOR_PEF", ProviderPropertyTable<PefAccessorEntries>},
  };
  return tables;
}

// The class property tables as the class functions hand them to the object manager, which keeps
// no default: the provider interface is seen through a wrapper (linked with --wrap) that notes them.
std::map<std::string, const ClassPropertyTableEntry*> g_classTables;
const ObjMgrProviderInterface* g_realInterface = nullptr;
CimStatus NoteClassTables(const char* className, const QualifierTableEntry* classQualifiers,
                          const ClassPropertyTableEntry* properties) {
  if (className != nullptr) g_classTables[className] = properties;
  return g_realInterface->SetClassTables(className, classQualifiers, properties);
}

const char* DefaultOf(const std::string& className, const std::string& property) {
  auto it = g_classTables.find(className);
  if (it == g_classTables.end() || it->second == nullptr) return nullptr;
  for (const ClassPropertyTableEntry* r = it->second; r->name != nullptr; ++r)
    if (property == r->name) return r->defaultValue != nullptr ? r->defaultValue : "";
  return nullptr;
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

    const PropertyTableEntry* table = provider->propertyTable;
    if (c.noTable) {
      EXPECT_EQ(table, nullptr);
      auto own = OwnTables().find(c.name);
      table = own != OwnTables().end() ? own->second() : nullptr;
    }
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
      const char* defaultText = DefaultOf(c.name, p.name);
      ASSERT_NE(defaultText, nullptr) << "a row of the class property table";
      EXPECT_EQ(defaultText, p.defaultText) << "default";
      const PropertyTableEntry* row = PropertyTableFind(table, p.name.c_str());
      EXPECT_EQ(RowAccessors(row), p.accessors);
      rows += row != nullptr;
    }
    for (const auto& [name, accessors] : v.extraRows) {
      EXPECT_EQ(RowAccessors(PropertyTableFind(table, name.c_str())), accessors) << name;
      ++rows;
    }
    if (table == nullptr) {
      EXPECT_EQ(rows, 0u) << "no table, no row";
      return;
    }
    size_t tableRows = 0;
    for (const PropertyTableEntry* r = table; r->name != nullptr; ++r) ++tableRows;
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

// The wrapper of the object manager's provider interface (the link replaces the references to it).
extern "C" const ObjMgrProviderInterface* __real__Z26ObjMgrGetProviderInterfacev();
extern "C" const ObjMgrProviderInterface* __wrap__Z26ObjMgrGetProviderInterfacev() {
  static const ObjMgrProviderInterface spy = [] {
    g_realInterface = __real__Z26ObjMgrGetProviderInterfacev();
    ObjMgrProviderInterface copy = *g_realInterface;
    copy.SetClassTables = NoteClassTables;
    return copy;
  }();
  return &spy;
}
