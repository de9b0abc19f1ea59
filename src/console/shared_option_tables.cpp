/*
 * Defines the process-wide option entries of two subcommands; the pointers start null and must not
 * be followed before a table has been built.
 */
#include "shared_option_tables.h"

arg_lit* pksshauth_v = nullptr;
arg_lit* pksshauth_d = nullptr;
arg_str* pksshauth_i = nullptr;
arg_str* pksshauth_k = nullptr;
arg_str* pksshauth_p = nullptr;
arg_str* pksshauth_t = nullptr;
arg_str* pksshauth_f = nullptr;
arg_end* pksshauth_end = nullptr;
int pksshauth_numopt = 0;

arg_str* rr_config_f = nullptr;
arg_lit* rr_config_p = nullptr;
arg_lit* rr_config_c = nullptr;
arg_lit* rr_config_continue = nullptr;
arg_lit* rr_Config_proxy = nullptr;
arg_end* rr_config_end = nullptr;
