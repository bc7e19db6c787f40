// Compiled by the layering tests (tests/layering/CMakeLists.txt) with one layer's include
// settings and PAIRORA_PROBE_HEADER naming one header: it compiles exactly when that layer can
// include the header.
#include PAIRORA_PROBE_HEADER
