# The peer file transfer's framing: the offer header as a hostile sender
# could send it (fuzz_transfer_header.cpp).
if(TARGET quillo_transfer_core)
  quillo_add_fuzzer(fuzz_transfer_header quillo_transfer_core)
endif()
