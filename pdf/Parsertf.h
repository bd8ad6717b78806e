#pragma once
// The RTF reader is shared with the rich-text model; it lives in platform/.
#include "platform/Parsertf.h"
