target_sources(${PAIRORA_TARGET} PRIVATE
  ${PAIRORA_LIST_DIR}/GameConfig.cpp
  ${PAIRORA_LIST_DIR}/VarConf.cpp
  ${PAIRORA_LIST_DIR}/Settings.cpp)
