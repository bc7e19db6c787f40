#include "Steps.h"

namespace gen {
void runSkeletons(Package&, const Catalog&, const Options&, std::vector<std::string>&) {}
void runFonts(Package&, const Catalog&, std::vector<std::string>&) {}
void runSounds(Package&, const Catalog&, const Options&, std::vector<std::string>&) {}
void runExtras(Package&) {}
} // namespace gen
