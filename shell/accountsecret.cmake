# The account secret file: Qt Core (QSaveFile), no windows.
add_library(quillo_account_secret STATIC ${CMAKE_CURRENT_LIST_DIR}/CAccountSecretFile.cpp)
target_include_directories(quillo_account_secret PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(quillo_account_secret PUBLIC quillo_proto Qt6::Core)
