// Everything an editor needs from the user-interface layer.
#pragma once

#include "platform/ui/dc.h"
#include "platform/ui/dialog.h"
#include "platform/ui/dialog_template.h"
#include "platform/ui/menu.h"
#include "platform/ui/owner.h"
#include "platform/ui/services.h"
#include "platform/ui/types.h"
#include "platform/ui/window.h"
