// The folders of src/ stand on floors, lowest first: a file includes headers of its own folder and of
// folders on lower floors only, so no two folders lean on each other. Folders on one floor stand side
// by side and include nothing of each other; the program's entry, which picks the mode, may include
// any of them. A folder that is not on a floor is reported, so a new one takes its place here.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The one order of the folders.
const std::vector<std::vector<std::string>> kFloors = {
    {"common"},                     // trace log, strings, OS layer, ini tree, XML text
    {"console"},                    // what every mode shares: output, statuses, execution context
    {"link"},                       // the controller link and the interface table's layout
    {"ipmi"},                       // the configuration layer and the table's assembly
    {"objmgr"},                     // the object manager
    {"accessors"},                  // one accessor per configuration area
    {"providers"},                  // providers and classes
    {"legacy", "remote", "local"},  // the command sets, side by side
};
const char kEntry[] = "local/main.cpp";

int FloorOf(const std::string& room) {
  for (size_t i = 0; i < kFloors.size(); ++i) {
    if (std::find(kFloors[i].begin(), kFloors[i].end(), room) != kFloors[i].end()) return static_cast<int>(i);
  }
  return -1;
}

std::string RoomOf(const std::string& relative) { return relative.substr(0, relative.find('/')); }

// Every file of the tree (paths relative to root) and the quoted includes of each.
std::map<std::string, std::vector<std::string>> ReadIncludes(const fs::path& root) {
  static const std::regex kInclude(R"(^\s*#\s*include\s*"([^"]+)\")");
  std::map<std::string, std::vector<std::string>> files;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    const std::string ext = entry.path().extension().string();
    if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
    std::vector<std::string>& includes = files[fs::relative(entry.path(), root).generic_string()];
    std::ifstream in(entry.path());
    std::smatch m;
    for (std::string line; std::getline(in, line);) {
      if (std::regex_search(line, m, kInclude)) includes.push_back(m[1]);
    }
  }
  return files;
}

// The file an include names: beside the including file first, else any file of the tree whose path
// ends with the name; of several, the one in the includer's own folder, else the lowest. Empty when
// the tree has none (a system or test header).
std::string Resolve(const std::map<std::string, std::vector<std::string>>& files, const std::string& from,
                    const std::string& name) {
  const std::string beside = (fs::path(from).parent_path() / name).lexically_normal().generic_string();
  if (files.count(beside) != 0) return beside;
  std::string best;
  for (const auto& [path, includes] : files) {
    if (path != name && !path.ends_with("/" + name)) continue;
    if (RoomOf(path) == RoomOf(from)) return path;
    if (best.empty() || FloorOf(RoomOf(path)) < FloorOf(RoomOf(best))) best = path;
  }
  return best;
}

// One line per include that goes up or sideways, and per folder that stands on no floor.
std::vector<std::string> Violations(const fs::path& root) {
  const auto files = ReadIncludes(root);
  std::vector<std::string> found;
  for (const auto& entry : fs::directory_iterator(root)) {
    const std::string room = entry.path().filename().string();
    if (entry.is_directory() && FloorOf(room) < 0) found.push_back(room + "/ stands on no floor");
  }
  for (const auto& [from, includes] : files) {
    if (from == kEntry) continue;
    const std::string room = RoomOf(from);
    for (const std::string& name : includes) {
      const std::string to = Resolve(files, from, name);
      if (to.empty() || RoomOf(to) == room) continue;
      const int here = FloorOf(room);
      const int there = FloorOf(RoomOf(to));
      if (here < 0 || there < 0 || there >= here) found.push_back(from + " includes " + to);
    }
  }
  return found;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

TEST(Rooms, EveryIncludeOfTheSourceTreeGoesDown) {
  EXPECT_EQ(Joined(Violations(fs::path(QOR_SOURCE_DIR) / "src")), "");
}

class RoomsOfATree : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("qor_rooms_" + std::to_string(getpid()) + "_" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
  }
  void TearDown() override { fs::remove_all(root_); }
  void Write(const std::string& path, const std::string& text) {
    fs::create_directories((root_ / path).parent_path());
    std::ofstream(root_ / path) << text;
  }
  fs::path root_;
};

TEST_F(RoomsOfATree, UpwardAndSidewaysIncludesAreReportedDownwardOnesAreNot) {
  Write("common/strlib.h", "#pragma once\n");
  Write("common/system.h", "#include \"strlib.h\"\n");
  Write("accessors/system.h", "#include \"system.h\"\n");  // its own folder's
  Write("console/output.h", "#include <cstdio>\n#include \"system.h\"\n");
  Write("link/kcspt.h", "#include \"output.h\"\n");
  Write("ipmi/sub/lan.cpp", "#include \"../../link/kcspt.h\"\n#include \"kcspt.h\"\n");
  Write("remote/remote.h", "#include \"output.h\"\n");
  Write("local/main.cpp", "#include \"remote.h\"\n");
  EXPECT_EQ(Joined(Violations(root_)), "");

  Write("common/strlib.h", "#include \"kcspt.h\"\n");      // a circle: common -> link -> console -> common
  Write("local/qorctl.cpp", "#include \"remote.h\"\n");    // sideways, outside the entry
  Write("link/hxl.h", "#include \"gtest/gtest.h\"\n");     // not in the tree: ignored
  Write("sim/controller.h", "#pragma once\n");             // a folder on no floor
  EXPECT_EQ(Joined(Violations(root_)),
            "sim/ stands on no floor\n"
            "common/strlib.h includes link/kcspt.h\n"
            "local/qorctl.cpp includes remote/remote.h\n");
}

}  // namespace
