#ifndef DEMOWEBCONTROL_H
#define DEMOWEBCONTROL_H

#include "demowebrequest.h"
#include "demowebresponse.h"

#include <QString>

class DemoWebServer;

// The control pages of the demo web, at http://demoweb.control/ through the
// proxy or at http://127.0.0.1:<port>/ directly: faults, the request log,
// the catalogue, the account, synthetic videos and the CA certificate, for
// scripts, benchmarks and people (see README).
class DemoWebControl
{
public:
    static bool isControlHost(const QString& host);
    static DemoWebResponse answer(DemoWebServer* server, const DemoWebRequest& request);
};

#endif // DEMOWEBCONTROL_H
