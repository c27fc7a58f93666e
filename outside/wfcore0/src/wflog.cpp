/*
 * Defines the framework's logging categories under "wfcore0." names.
 */
#include "wflog.h"

Q_LOGGING_CATEGORY(lcWfPref, "wfcore0.pref")
Q_LOGGING_CATEGORY(lcWfApp, "wfcore0.app")
Q_LOGGING_CATEGORY(lcWfSkin, "wfcore0.skin")
Q_LOGGING_CATEGORY(lcWfPower, "wfcore0.power")
