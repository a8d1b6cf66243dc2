// Word readers and bracket matching now live in the text cursor module; this name
// stays for the files that still include it and brings in the whole cursor API.
#pragma once

#include "engine/core/text_cursor.h"
