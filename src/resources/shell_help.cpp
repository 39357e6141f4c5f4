// The help topics of the main window, one per command, keyed by command id; 0 is the contents.
#include <string>

#include "resources/shell_resources.h"

namespace kvr::resources {

namespace {

// Builds the help topic of alarm group n, where n counts from 1 as in the menu. It is converted to
// the 0-based index that GroupCommand expects. For example, Group(1) calls GroupCommand(0), which
// yields CM_GROUP1 (5007) with the title "Group 1". Because the group ids are not in order, the
// topic cannot be keyed by adding n to a base id. GroupCommand returns 0 for n outside 1..8.
ui::HelpTopic Group(int n) {
  // One decimal string is reused for both the title and the body text.
  std::string s = std::to_string(n);
  // The topic is brace-initialised in the order id, title, body. The body's blank lines separate
  // the paragraphs.
  return {GroupCommand(n - 1), "Group " + s,
          "Opens the settings of alarm group " + s +
              ". Every alarm point belongs to one of the eight groups, and the group decides what "
              "the KVR does when one of its points alarms.\n\n"
              "Here you set whether the group is enabled, the acknowledge and interrogate codes a "
              "called person keys in on the telephone, the short and long call-out timers and the "
              "number of short cycles, automatic acknowledge and acknowledge request, and which "
              "call-out directory (A to F) is used in each of the four shifts.\n\n"
              "OK checks the entries and stores them; Cancel asks before throwing changes away."};
}

// Builds the help topic of call-out directory index 0..5. The letter comes from adding the index
// to 'A', and the id comes from DirCommand. For example, index 2 gives "C" and CM_DIRC (5013),
// since the directory ids run downwards from A.
ui::HelpTopic Directory(int index) {
  // A one-character string built from the letter. Indexes past 25 would run beyond 'Z', but this
  // file only passes 0..5.
  std::string letter(1, static_cast<char>('A' + index));
  return {
      DirCommand(index), "Directory " + letter,
      "Opens call-out directory " + letter +
          " in its own window. A directory holds up to 20 lines; each line is a sequence of up "
          "to 12 commands the KVR carries out when it calls out: dial a number, key the radio "
          "or a phone patch, wait, speak the voice messages, send DTMF digits, page over TAP or "
          "with two-tone or five-tone signalling.\n\n"
          "The \"% USED\" gauge shows how much of the directory's 256 bytes the lines take. "
          "Edit, insert and delete lines, then leave with \"Exit and Save\" to keep them.\n\n"
          "While a directory window is open the file commands and Program are greyed out, and "
          "the same directory cannot be opened twice."};
}

}  // namespace

// Returns a new vector on each call, with no cached copy. The contents page with id 0 comes first,
// then the file commands, General, the eight groups, Points, the six directories and the remaining
// commands. Groups and directories come from the helpers above, so their ids stay in step with the
// menu tables. Callers look a topic up by command id, and id 0 is reserved for the contents page.
std::vector<ui::HelpTopic> ShellHelpTopics() {
  std::vector<ui::HelpTopic> topics = {
      {0, "KVR Programmer help",
       "KVR Programmer builds and checks the configuration of a KVR alarm reporting unit on this "
       "computer and moves it to and from the unit over a serial cable.\n\n"
       "The configuration is one database: six call-out directories, eight alarm groups, 110 alarm "
       "points and the general settings. It is kept in files with the extension .dat; the file "
       "KVR.dat in the folder the program starts in is loaded at start-up.\n\n"
       "A usual job: open or create a database (File menu), set up General, the Groups, the "
       "Points and the Directories, check it with File > Summary, save it, and send it to the unit "
       "with Program.\n\n"
       "Help on any command: press Shift+F1, then choose the command from the menu or the "
       "toolbar. Press Escape to leave help mode. F1 shows this page."},
      {CM_FILEOPEN, "Open",
       "Loads a database file (.dat) into the programmer, replacing the database you are working "
       "on. If that database has unsaved changes you are asked whether to save them first.\n\n"
       "The file must have the extension .dat and be exactly 10960 bytes long; any other file is "
       "refused and nothing is changed. The title bar then shows the file's full path."},
      {CM_FILESAVE, "Save",
       "Writes the database to the file it was opened from or last saved to, without asking for a "
       "name. Out-of-range values are repaired to their defaults before writing.\n\n"
       "If no file has been opened or saved yet, use Save As instead."},
      {CM_FILESAVEAS, "Save As",
       "Writes the database to a file you name. The name must have the extension .dat; you are "
       "asked before an existing file is replaced. From then on Save writes to this file and the "
       "title bar shows its path."},
      {CM_EXIT, "Exit",
       "Closes the programmer. If the database has unsaved changes you are asked whether to save "
       "them; answer Yes to save them to the current file, No to leave without saving."},
      {CM_SUMMARY, "Summary",
       "Shows the whole configuration as printable pages: general settings, groups, points and "
       "directories, followed by a list of configuration warnings (for example a group without "
       "an acknowledge code, or a shift that uses an empty directory). Step through the pages, "
       "choose a section, and print them.\n\nCheck the warnings before you program the unit."},
      {CM_CLEARDBASE, "New Database",
       "Replaces the database in the programmer with a fresh one for the PLC you use: a blank "
       "database or a filled-in example, for a Modicon (Modbus) master, an Allen-Bradley "
       "SLC-500 or an Allen-Bradley PLC-5.\n\n"
       "Each button asks \"All data will be erased - Continue?\" first. Nothing is written to "
       "disk: save the new database with Save As when you want to keep it."},
      {CM_GENERAL, "General",
       "Opens the site-wide settings of the unit: the site name, the temporary acknowledge time, "
       "the security level and access code, the radio and telephone settings, the printer, the "
       "remote control code and the TAP paging password.\n\n"
       "\"Shifts\" sets the days and start times of the four shifts and the shift change code. "
       "\"PLC Comms\" sets the PLC type and the link to the PLC: character format, baud rate, "
       "retries, poll timing and slave address. Changing the PLC type converts the points' PLC "
       "addresses."},
      Group(1),
      Group(2),
      Group(3),
      Group(4),
      Group(5),
      Group(6),
      Group(7),
      Group(8),
      {CM_POINTS, "Points",
       "Opens the list of all 110 alarm points, one row per point, with its name, group, PLC "
       "address and alarm settings. Double-click a point to edit it: its name, digital or "
       "analog type, group, DTMF tag, latching, the PLC address (Modicon register or "
       "Allen-Bradley data-table address such as B3:4/2 or N7:10) and, for analog points, the "
       "scaling, setpoints and calibration.\n\n"
       "Leave with \"Exit and Save\" to keep the changes. While the list is open the file "
       "commands and Program are greyed out."},
      Directory(0),
      Directory(1),
      Directory(2),
      Directory(3),
      Directory(4),
      Directory(5),
      {CM_COPYDIR, "Copy Directory",
       "Copies one call-out directory over another, for example to start directory E from the "
       "lines of directory A. The lines of the target directory are replaced."},
      {CM_PROGRAM, "Program",
       "Opens the programming window that talks to the KVR over a serial port. Choose the COM "
       "port the unit is cabled to; the choice is remembered in KVR.cfg.\n\n"
       "\"Write to KVR\" sends the database to the unit (you are offered the summary with its "
       "warnings first); \"Read from KVR\" loads the unit's database into the programmer. The "
       "voice buttons record, clear, read and write the unit's voice messages. The link starts "
       "at 38400 baud and falls back to 4800 baud when the unit does not answer."},
      {CM_COMPARE, "Compare with KVR",
       "Reads the database from the KVR over the COM port chosen in the programming window, with "
       "the same progress window as \"Read from KVR\", and compares it with the database you are "
       "working on, setting by setting. The database you are working on is not changed.\n\n"
       "The settings that differ are listed in a window: the setting, its value in this database "
       "and its value in the unit. When nothing differs a message says that the KVR holds the "
       "same settings. A link failure ends as it does for a read."},
      {CM_HELPCONTENTS, "Contents", "Shows the first page of the help, with the list of topics."},
      {CM_HELPUSING, "Using help",
       "Explains how to use the help viewer: choose a topic from the list to read it.\n\n"
       "For help on a single command press Shift+F1: the pointer changes to the help pointer; "
       "then choose the command from the menu or click its toolbar button, and its topic is shown "
       "instead of the command being carried out. Escape leaves help mode."},
      {CM_HELPABOUT, "About", "Shows the program's name, version and copyright."},
  };
  // Returned by value, so each caller gets its own copy of the topics.
  return topics;
}

}  // namespace kvr::resources
