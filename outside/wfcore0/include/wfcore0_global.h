#ifndef WFCORE0_GLOBAL_H
#define WFCORE0_GLOBAL_H

#include <QtCore/qglobal.h>

#if defined(WFCORE0_LIBRARY)
#  define WFCORE0_EXPORT Q_DECL_EXPORT
#else
#  define WFCORE0_EXPORT Q_DECL_IMPORT
#endif

// Version of the framework interface, as passed to WfApplication::setWfcoreVersion.
#define WFCORE0_VERSION 1030

#endif // WFCORE0_GLOBAL_H
