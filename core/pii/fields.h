// Personal data in labelled fields: a value after a key that says what it
// is, in the shapes prompts carry them in — JSON members ("cvc": "0521"),
// configuration and form lines (SMTP_PASS=…, "SOYADI: GÜNEŞDOĞDU"), and the
// columns of a CSV table whose header names them (ad,soyad,tckn,brut).
#pragma once

#include <string_view>
#include <vector>

#include "pii/types.h"

namespace selvo {

// Appends one entity for every field value whose key names a category of
// personal data and whose value has that category's shape (confidence
// 0.9). Values are taken without quotes and surrounding blanks.
void detect_labelled_fields(std::string_view text, std::vector<PiiEntity>& out);

}  // namespace selvo
