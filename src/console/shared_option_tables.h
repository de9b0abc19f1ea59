// Option-table entries shared by a proxy handler and the remote client of the same subcommand. A
// process builds only one of the two tables, so both write the same process-wide entries.
#pragma once

struct arg_lit;
struct arg_str;
struct arg_end;

// "sshpkauth": -v view, -d delete, -i index, -k keyindex, -p privilege, -t text, -f file, the end
// marker (room for 20 errors); the number of entries of the table that was built.
extern arg_lit* pksshauth_v;
extern arg_lit* pksshauth_d;
extern arg_str* pksshauth_i;
extern arg_str* pksshauth_k;
extern arg_str* pksshauth_p;
extern arg_str* pksshauth_t;
extern arg_str* pksshauth_f;
extern struct arg_end* pksshauth_end;
extern int pksshauth_numopt;

// "config" / "set" with -f: -f file, -p, -c, --continue, --proxy, the end marker (room for 20 errors).
extern arg_str* rr_config_f;
extern arg_lit* rr_config_p;
extern arg_lit* rr_config_c;
extern arg_lit* rr_config_continue;
extern arg_lit* rr_Config_proxy;
extern struct arg_end* rr_config_end;
