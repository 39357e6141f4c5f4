// Every page of one or all summary sections, drawn in turn on the text grid: what `kvr summary`
// prints, and the form the tests compare.
#pragma once

#include <string>
#include <vector>

#include "summary/summary_pages.h"

namespace kvr::summary {

// The pages of `section` (All: General, Groups, Points and Directories), each as text.
std::vector<std::string> PagesAsText(Section section);

// The sections a section stands for, in printing order.
std::vector<Section> SectionsOf(Section section);

}  // namespace kvr::summary
