// A small PDF writer for recorded pages, so the command-line tool gets real PDF files without a
// windowing system. Text is set in Courier 10 pt (the 8 x 16 cells of RecordingDC at 96 dpi are
// exactly its 6 x 12 pt cells), rectangles are filled and lines stroked in their colours.
#pragma once

#include <string>
#include <vector>

#include "platform/headless/recording_dc.h"

namespace kvr::headless {

// Writes the pages (at least one, blank when there are none) to `path` through a temporary file
// beside it; false when the file cannot be written (the old file, if any, is then untouched).
bool WritePdf(const std::string& path, const std::vector<RecordingDC>& pages);

}  // namespace kvr::headless
