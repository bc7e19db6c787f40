#pragma once
// What this build is: shown by --version and written at the top of the log.
namespace pairora {
const char* buildVersion();
}
