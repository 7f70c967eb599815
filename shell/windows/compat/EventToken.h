/* The one type of the Windows SDK's EventToken.h that WebView2.h uses;
   MinGW-w64 does not ship that header. */
#pragma once
#include <stdint.h>

typedef struct EventRegistrationToken {
  int64_t value;
} EventRegistrationToken;
