// The process-wide database and state flags, held in one place with one reset.
//
// `dir`, `group`, `alm` and `gen` are the working database: editors copy a record, validate it
// and copy it back. The image is the four record sets in that order, 10960 bytes. In memory the
// W16 point fields are little-endian; a .dat file holds nine of them big-endian (`SwapBytes`).
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "database/records.h"

namespace kvr {

// The record sets.
extern Directory dir[kDirectoryCount];
extern Group group[kGroupCount];
extern Alarm alm[kAlarmCount];
extern General gen;

// Change tracking and the shared "changes will be lost" answer (0 discard, 1 keep editing).
extern bool DatabaseChanged;
extern int UniversalFlag;
extern bool AnalogChanged;

// Start-up and configuration state.
constexpr std::size_t kWorkingFileMax = 99;  // longest path kept in `workingFile`
extern std::string workingFile;  // path of the current .dat file; empty until one is read or saved
extern std::array<uint8_t, 16> cfg;  // the configuration record (serial port index in byte 0)
extern uint32_t StartupFailures;     // bit 0: config file created, bit 1: database file created
extern std::string startingDir;      // folder the program was started in

// Availability flags: 1 while the command may be used (all 1 at start).
extern uint8_t fileon, pgmon, pointson, diron;
extern uint8_t dirAon, dirBon, dirCon, dirDon, dirEon, dirFon;
extern uint8_t grp1on, grp2on, grp3on, grp4on, grp5on, grp6on, grp7on, grp8on;

// The availability flag of directory i (0..5) and group i (0..7), for code that loops.
uint8_t& DirOnFlag(std::size_t i);
uint8_t& GroupOnFlag(std::size_t i);
// True while no directory window is open (every directory's flag is 1).
bool AllDirectoriesClosed();
// Derives `fileon` and `pgmon` from the windows that are open: the file commands and Program wait
// while the points list (`pointson` 0) or any directory window (its flag 0) is open. A window
// that opens or closes sets its own flag and then calls this.
void UpdateAvailability();

// Zeroes the records and puts every flag and global above back to its start value.
void ResetProcessState();

// The four record sets in image order, bytes exactly as in memory.
std::array<uint8_t, dbasesize> GetImage();
// Replaces the four record sets with `image` (dbasesize bytes), bytes exactly as given.
void SetImage(const uint8_t* image);

// The value with its two bytes exchanged.
unsigned short FixInt(unsigned short value);

// Exchanges the bytes of the nine file-swapped W16 fields of all points (every W16 field but
// DecimalMin). Its own inverse: run after reading a file, and before and after writing one.
void SwapBytes();

// Pads a NUL-terminated string with blanks to 16 characters and stores a NUL at index 16;
// a longer string is cut at 16. `text` must hold at least 17 bytes.
void PadTag(char* text);

// Pads the general tag, the group tags and the point tags; everything from a NUL inside a tag
// onward becomes blanks.
void PadAllTags();

// Repairs out-of-range and zero values (spoken units, group timers, general timings), then
// pads all tags. Run after every read and before every save of a file.
void DefaultValues();

// Makes the whole image the empty database: empty directories, cleared groups, switched-off
// digital points, cleared general record, then `DefaultValues`.
void ClearDatabase();

}  // namespace kvr
