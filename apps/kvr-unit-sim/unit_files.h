// The unit's memories as files: the database as a .dat file and the voice memory as a .msg file.
//
// The .dat file is the 10960-byte image in the programmer's file order, which is the wire order
// but for one point field (DecimalMin, offset 57), kept low byte first. The simulator reads and
// writes it itself, so a byte-order mistake of the programmer's files is caught, not mirrored.
#pragma once

#include <string>

#include "unit_model.h"

namespace kvr::sim {

// The database of a unit that has never been programmed: every directory marked unused, every
// point off, blank tags and the group and site timers at their defaults.
UnitModel::Image BlankImage();

// A missing file is a blank unit (the file appears on the first write). False, with the reason
// on stderr, when the file cannot be read or is not a database image.
bool LoadImageFile(const std::string& path, UnitModel::Image& image);
// Written beside and renamed over, so the file always holds a whole database.
bool SaveImageFile(const std::string& path, const UnitModel::Image& image);

// The voice memory: whole 4096-byte packets, no header. A missing file is an empty memory.
bool LoadVoiceFile(const std::string& path, std::vector<uint8_t>& voice);
// Written beside and renamed over, so the file is always a whole voice memory.
void SaveVoice(const std::string& path, const std::vector<uint8_t>& voice);

}  // namespace kvr::sim
