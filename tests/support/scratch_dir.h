// A temporary folder for one test, removed with everything in it afterwards. With `enter`, it is
// also the current folder until it goes (the programmer reads and writes KVR.cfg and KVR.dat in
// the current folder).
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace kvr::testing {

class ScratchDir {
 public:
  explicit ScratchDir(bool enter = false) {
    std::string pattern = (std::filesystem::temp_directory_path() / "kvr-test-XXXXXX").string();
    if (::mkdtemp(pattern.data())) path_ = pattern;
    if (enter && !path_.empty()) {
      old_ = std::filesystem::current_path();
      std::filesystem::current_path(path_);
    }
  }
  ~ScratchDir() {
    std::error_code ec;
    if (!old_.empty()) std::filesystem::current_path(old_, ec);
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  bool Valid() const { return !path_.empty(); }
  const std::string& Path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }
  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(path_)) {
      names.push_back(e.path().filename().string());
    }
    return names;
  }

 private:
  std::string path_;
  std::filesystem::path old_;
};

}  // namespace kvr::testing
