// Never builds: net sits below ops, and lecdl_net shows its files only net and text.
#include "ops/form.h"
