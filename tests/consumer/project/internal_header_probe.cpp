// A project using the plug-in sees its public header...
#include "zelvo_plugin.h"
// ...and none of its internal ones: this line must fail to compile.
#include "json/json_ui.h"
