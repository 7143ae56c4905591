/* A DLL that is not Firebird's client (no fb_get_master_interface), placed
   as fbclient.dll by the checks; built 64-bit and, where the 32-bit
   compiler exists, 32-bit, the ERP installations' usual client. */
__declspec(dllexport) int corvexa_not_a_client(void) {
    return 0;
}
