# parlo-server's handling of one client connection (ServerRequestFuzz.cpp):
# the real lobby and room server in process, the account database in a
# temporary folder.
if(TARGET parlo_server_core)
  quillo_add_fuzzer(ServerRequestFuzz parlo_server_core)
endif()
