// `kvr dirs import` and `kvr dirs export` end to end through the built tool.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "scratch_dir.h"
#include "tool_run.h"

namespace kvr {
namespace {

using testing::Slurp;
using namespace std::string_literals;

testing::ToolRun Kvr(const testing::ScratchDir& tmp, const std::string& args) {
  return testing::RunTool(KVR_TOOL, tmp, args);
}

void Write(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Refused imports change nothing and say why, with the line: a NUL that would cut a line, a
// folder given as the text.
TEST(DirsCliTest, RefusedImportsLeaveTheDatabaseAlone) {
  testing::ScratchDir tmp;
  const std::string file = tmp.File("site.dat");
  ASSERT_EQ(Kvr(tmp, "new modicon-example '" + file + "'").code, 0);
  const std::string before = Slurp(file);

  const std::string text = tmp.File("in.txt");
  Write(text, "A1 [RADIO] [WAIT]5\0 [VOICE]\nA2 [DIAL]5553817 [VOICE]\n"s);
  testing::ToolRun run = Kvr(tmp, "dirs import '" + file + "' '" + text + "'");
  EXPECT_EQ(run.code, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, text +
                         ":1: Directory A, Line 1: the line holds the byte 0x00, which is not a "
                         "printable character\nkvr: " +
                         file + ": not changed, 1 line was refused\n");

  run = Kvr(tmp, "dirs import '" + file + "' '" + tmp.Path() + "'");
  EXPECT_EQ(run.code, 1);
  EXPECT_EQ(run.err, "kvr: " + tmp.Path() + ": is a folder, not a text file\n");
  EXPECT_EQ(Slurp(file), before);
}

// Export names a damaged directory on standard error and writes empty directories as their
// letter; importing that text back changes nothing.
TEST(DirsCliTest, ExportWarnsOfDamageAndRoundTrips) {
  testing::ScratchDir tmp;
  const std::string file = tmp.File("site.dat");
  ASSERT_EQ(Kvr(tmp, "new cleared '" + file + "'").code, 0);
  const std::string text = tmp.File("dirs.txt");
  Write(text, "A1 [DIAL]5553817 [VOICE]\nB1 [RADIO] [5 TONE].20517U\n");
  testing::ToolRun run = Kvr(tmp, "dirs import '" + file + "' '" + text + "'");
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(run.out, "2 directories changed\n");

  run = Kvr(tmp, "dirs export '" + file + "' -o '" + text + "'");
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(Slurp(text), "A1 [DIAL]5553817 [VOICE]\nB1 [RADIO] [5 TONE].20517U\nC\nD\nE\nF\n");
  const std::string saved = Slurp(file);
  run = Kvr(tmp, "dirs import '" + file + "' '" + text + "'");
  EXPECT_EQ(run.out, "0 directories changed\n");
  EXPECT_EQ(Slurp(file), saved);

  // Directory C (the third 256-byte block from the end of the directories) damaged by hand.
  const std::string show = Kvr(tmp, "show '" + file + "'").out;
  ASSERT_NE(show.find(".20517U"), std::string::npos) << "one 5 Tone form everywhere";
  const std::size_t at = saved.find("RF.20517U&");
  ASSERT_NE(at, std::string::npos);
  std::string damaged = saved;
  damaged.replace(at, 10, "ZDc&\0\0\0\0\0\0"s);
  Write(file, damaged);
  run = Kvr(tmp, "dirs export '" + file + "'");
  EXPECT_EQ(run.code, 0);
  EXPECT_EQ(run.out, "A1 [DIAL]5553817 [VOICE]\nB1 [PATCH]DC\nC\nD\nE\nF\n");
  EXPECT_EQ(run.err, "kvr: " + file +
                         ": warning: Directory B is damaged; the text shows it as the directory "
                         "window reads it\n");
}

}  // namespace
}  // namespace kvr
