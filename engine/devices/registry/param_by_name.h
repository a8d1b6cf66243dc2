// Device and analysis parameters set by keyword, and the text that reports a
// card error: the card text, a line feed, "* " and the message. Keywords match
// exactly (card texts are lower case by the time they are read); status codes
// are those of SPerror (0 success, 5 "No such parameter on this device").
#pragma once

#include "engine/devices/registry/registry_state_fwd.h"
#include "engine/expr/param_variant.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tarvex {

class JOB;
class GENinstance;

// The instance-parameter setter of the instance's device type; 5 when the type has none.
template <class T>
int CKTparam(CKTcircuit<T>* ckt, GENinstance* instance, std::int32_t id, ParamVariant<T>* value);
// Sets the instance parameter named `keyword` of a device of `type`; on failure
// the card text becomes the error text.
template <class T>
void INPpName(CKTcircuit<T>* ckt, const wchar_t* keyword, std::size_t length, ParamVariant<T>* value,
              std::int32_t type, GENinstance* instance, std::wstring& cardText);
// Sets the parameter named `keyword` of the analysis at `analysis` in the
// analysis table on `job`; an unknown keyword turns the card text into the error text.
template <class T>
void INPapName(CKTcircuit<T>* ckt, std::int32_t analysis, JOB* job, const wchar_t* keyword,
               std::size_t length, ParamVariant<T>* value, std::wstring& cardText);

// The card text with the message appended on a line of its own ("* " in front
// unless the message begins with '$', '*' or ';'); the message alone for an
// empty text, the text alone for an empty message.
std::wstring INPerrCat(std::wstring_view text, std::wstring_view message);

} // namespace tarvex
