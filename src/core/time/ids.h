// Record ids: random UUIDs version 4 in their 36-character lower-case form.
#pragma once

#include <string>
#include <string_view>

namespace scrubline {

// "3f2b8c1e-9d4a-4f6b-a1c2-7e5d9b0f3a12": 122 random bits from the system's
// random source, version 4, variant 10xx.
std::string newRecordId();

// A name-based UUID, version 5 (SHA-1 of the namespace's 16 bytes and the name), in the same
// form: the same namespace and name give the same id on every computer.
std::string nameBasedRecordId(std::string_view namespaceId, std::string_view name);

} // namespace scrubline
