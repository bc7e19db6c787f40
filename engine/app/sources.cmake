target_sources(${PAIRORA_TARGET} PRIVATE
  ${PAIRORA_LIST_DIR}/AppOptions.cpp
  ${PAIRORA_LIST_DIR}/Application.cpp
  ${PAIRORA_LIST_DIR}/Driver.cpp
  ${PAIRORA_LIST_DIR}/DriverProtocol.cpp
  ${PAIRORA_LIST_DIR}/KeyMapping.cpp
  ${PAIRORA_LIST_DIR}/MouseTouch.cpp
  ${PAIRORA_LIST_DIR}/RendererChoice.cpp
  ${PAIRORA_LIST_DIR}/TreeDump.cpp
  ${PAIRORA_LIST_DIR}/TypeName.cpp
  ${PAIRORA_LIST_DIR}/WindowFit.cpp
  ${PAIRORA_LIST_DIR}/WindowState.cpp)
