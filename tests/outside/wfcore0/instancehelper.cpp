// A later start of the program, as a separate process, for the
// single-instance and command-line tests.
//
// Exit codes: 0 another instance runs (the message went to it) or a framework
// switch was handled; 2 an unknown option; 3 this process became the instance and accepts
// connections; 4 it became the instance but does not accept connections.
// The environment variable WF_TEST_INSTANCE_ID picks the instance group.
#include "wfapplication.h"

#include <QLocalSocket>

int main(int argc, char** argv)
{
    WfApplication app(qEnvironmentVariable("WF_TEST_INSTANCE_ID"), argc, argv);
    if (app.processCmdLine(argc, argv))
        return app.cmdLineStatus();
    if (app.isRunning(QString()))
        return 0;
    QLocalSocket probe;
    probe.connectToServer(app.serverName());
    return probe.waitForConnected(5000) ? 3 : 4;
}
