// Runs the built `kvr` tool in a test and collects its exit status and output.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "scratch_dir.h"

namespace kvr::testing {

struct ToolRun {
  int code;
  std::string out;
  std::string err;
};

inline std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// `tool` with `args` (already quoted for the shell), its output kept in files of `tmp`; `prefix`
// runs it through another command (timeout, setpriv).
inline ToolRun RunTool(const std::string& tool, const ScratchDir& tmp, const std::string& args,
                       const std::string& prefix = "") {
  const std::string out = tmp.File("stdout.txt");
  const std::string err = tmp.File("stderr.txt");
  const std::string command =
      prefix + "'" + tool + "' " + args + " >'" + out + "' 2>'" + err + "' </dev/null";
  const int status = std::system(command.c_str());
  ToolRun run{WIFEXITED(status) ? WEXITSTATUS(status) : -1, Slurp(out), Slurp(err)};
  std::remove(out.c_str());
  std::remove(err.c_str());
  return run;
}

}  // namespace kvr::testing
