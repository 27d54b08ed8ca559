# The user data file: standard library and POSIX, no windows.
add_library(quillo_userdata STATIC ${CMAKE_CURRENT_LIST_DIR}/CUserDataFile.cpp)
target_include_directories(quillo_userdata PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(quillo_userdata PUBLIC quillo_proto)
