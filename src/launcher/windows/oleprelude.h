#ifndef OLEPRELUDE_H
#define OLEPRELUDE_H

// The generated interface header includes this in place of the names declared
// in oleprelude.idl; the system headers hold their real declarations.
#include <oaidl.h>

#endif // OLEPRELUDE_H
