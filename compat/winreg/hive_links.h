// Registry links: a key whose section has a "#link" line stands for the key
// that its SymbolicLinkValue names, as Wine follows it when it opens a key.
#ifndef COMPAT_WINREG_HIVE_LINKS_H
#define COMPAT_WINREG_HIVE_LINKS_H

#include "compat/winreg/hive_keys.h"

// The deepest chain of links that Wine follows (a link in a link's target
// counts one more), and how many links one open follows in all.
enum { LinkDepthMax = 32, LinkFollowMax = 256 };

// The key at path (as FindKey takes it), each key on the way that is a link
// followed to its target: resolved (HiveKeyPathMax bytes) receives the path
// of the key reached and key what FindKey finds for it. False when there is
// no such key: a key on the way is missing, a link's target is missing, lies
// outside this user's registry (the one the file's second line names, or
// Wine's own user where it names none) or cannot be read, or the links go
// deeper or longer than the bounds above.
bool ResolveKey(HiveReader *r, const char *path, char *resolved, HiveKey *key);

#endif
