// Includes the one header the test names, as a file of a lower layer would.
#include PROBE_HEADER
