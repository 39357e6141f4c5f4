// Dialog templates of the programming link: the programming dialog and its two progress windows.
#pragma once

#include "platform/ui/dialog_template.h"

namespace kvr::resources {

// "PROGRAMMING" (template 23).
enum PgmIds {
  IDC_PGM_VOICES = 701,         // group box "Voices"
  IDC_PGM_RECORD = 501,         // "Record &Voices"
  IDC_PGM_READ_VOICES = 502,    // "Read Vo&ices"
  IDC_PGM_CLEAR = 503,          // "Clear Voices"
  IDC_PGM_WRITE_VOICES = 505,   // "Write V&oices"
  IDC_PGM_CONFIGURATION = 702,  // group box "Configuration"
  IDC_PGM_READ = 519,           // "&Read from KVR"
  IDC_PGM_WRITE = 506,          // "&Write to KVR"
  IDC_PGM_PORT_GROUP = 703,     // group box "Serial Port"
  IDC_PGM_PORT_LIST = 601,      // "COM 1" .. "COM 8"
  IDC_PGM_PORT_DEVICE = 602,    // the device the chosen entry maps to
  IDC_PGM_STATUS = 351,         // the status line
};
const ui::DialogTemplate& PgmTemplate();

// "DATA TRANSFER PROGRESS" (template 24) and "VOICE OPERATIONS" (template 22).
enum ComIds { IDC_COM_ACTIVITY = 351, IDC_COM_STATUS = 352, IDC_COM_GAUGE = 101 };
const ui::DialogTemplate& ComTemplate();
const ui::DialogTemplate& VoiceComTemplate();

}  // namespace kvr::resources
