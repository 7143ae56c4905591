/*
 * Registers, starts and deletes the installer's two scheduled tasks through the Task Scheduler COM
 * interface, and turns each outcome into a line for the log. Each public function builds its own
 * Scheduler. The Scheduler joins the multithreaded COM apartment, checks that the Schedule service
 * runs, creates the service object, connects and opens the root folder. Each of those last three
 * steps runs only if the one before it succeeded, and each stores its HRESULT in the same field.
 * problem() therefore reports the first failure, and root() is used only after problem() came back
 * empty. Tasks are addressed as "\\" plus their name, in the root folder.
 */
#include "packaging/windows/TaskRegistration.h"

#include <windows.h>

#include <oleauto.h>
#include <taskschd.h>

#include <cstdio>

#include "core/PathText.h"
#include "core/win/WideText.h"
#include "packaging/windows/ScheduledTasks.h"
#include "platform/Platform.h"

namespace corvexa::setup {

namespace {

// Holds one COM interface pointer. out() lends the pointer's address to a call that fills it, and
// the destructor releases whatever the holder then has; a holder never filled releases nothing.
template <typename T>
struct Com {
    T* p = nullptr;
    ~Com() {
        if (p)
            p->Release();
    }
    T** out() { return &p; }
    T* operator->() const { return p; }
};

// Temporaries built inside a call's arguments live until that call returns, so the BSTR text stays
// valid for the whole COM call it is passed to.
struct Bstr {
    BSTR text;
    explicit Bstr(const std::string& utf8) : text(SysAllocString(win::widen(utf8).c_str())) {}
    ~Bstr() { SysFreeString(text); }
};

// Formats an HRESULT as eight uppercase hex digits, for example E_FAIL as 0x80004005; those ten
// characters plus the terminator fit the 16-byte buffer.
std::string hex(HRESULT result) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08lX", static_cast<unsigned long>(result));
    return text;
}

// CoUninitialize runs only when CoInitializeEx succeeded. A thread that is already in the other
// apartment mode gets a failure here and is left as it was.
struct Apartment {
    bool initialized = SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED));
    ~Apartment() {
        if (initialized)
            CoUninitialize();
    }
};

// Windows always runs it; Wine may not, and asking a service that does not
// run takes seconds to fail.
bool schedulerRunning() {
    SC_HANDLE manager = OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT);
    if (!manager)
        return true;  // cannot tell: the connection will
    SC_HANDLE service = OpenServiceW(manager, L"Schedule", SERVICE_QUERY_STATUS);
    SERVICE_STATUS status{};
    // A Schedule service that is missing, or that cannot be queried, counts as not running.
    const bool running =
        service && QueryServiceStatus(service, &status) && status.dwCurrentState == SERVICE_RUNNING;
    if (service)
        CloseServiceHandle(service);
    CloseServiceHandle(manager);
    return running;
}

// The scheduler's root folder, through a connection to the local service.
class Scheduler {
public:
    // When the service is down, m_result is set to SCHED_E_SERVICE_NOT_RUNNING, so problem()
    // reports it at once and no COM object is created; m_root then stays null.
    Scheduler() {
        if (!schedulerRunning()) {
            m_result = SCHED_E_SERVICE_NOT_RUNNING;
            return;
        }
        CoInitializeSecurity(nullptr, -1, nullptr, nullptr, RPC_C_AUTHN_LEVEL_PKT_PRIVACY,
                             RPC_C_IMP_LEVEL_IMPERSONATE, nullptr, 0, nullptr);
        VARIANT none;
        VariantInit(&none);
        m_result = CoCreateInstance(CLSID_TaskScheduler, nullptr, CLSCTX_INPROC_SERVER,
                                    IID_ITaskService, reinterpret_cast<void**>(m_service.out()));
        if (SUCCEEDED(m_result))
            m_result = m_service->Connect(none, none, none, none);
        if (SUCCEEDED(m_result))
            m_result = m_service->GetFolder(Bstr("\\").text, m_root.out());
    }
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Empty when connected, else why not.
    std::string problem() const {
        return SUCCEEDED(m_result) ? std::string()
                                   : "Agendador de Tarefas indispon\xC3\xADvel, " + hex(m_result);
    }
    ITaskFolder* root() const { return m_root.p; }

private:
    // Declared before the two interface holders, so it is constructed before them and destroyed
    // after them: their Release calls happen while COM is still initialized.
    Apartment m_apartment;  // first made, last gone
    HRESULT m_result = E_FAIL;
    Com<ITaskService> m_service;
    Com<ITaskFolder> m_root;
};

// The principal comes from the XML (SIDs: the names of SYSTEM and of the
// Users group change with the language of Windows).
std::string registerTask(const Scheduler& scheduler, const char* name, const std::string& xml,
                         TASK_LOGON_TYPE logon) {
    const std::string task = std::string("Tarefa agendada ") + name;
    if (!scheduler.problem().empty())
        return task + " n\xC3\xA3o registrada (" + scheduler.problem() + ").";
    VARIANT none;
    VariantInit(&none);
    Com<IRegisteredTask> registered;
    // TASK_CREATE_OR_UPDATE replaces a task of the same name, so registering again on a reinstall
    // updates the task instead of failing. User and password are left empty.
    const HRESULT result = scheduler.root()->RegisterTask(
        Bstr(std::string("\\") + name).text, Bstr(xml).text, TASK_CREATE_OR_UPDATE, none, none,
        logon, none, registered.out());
    return SUCCEEDED(result) ? task + " registrada."
                             : task + " n\xC3\xA3o registrada (" + hex(result) + ").";
}

bool runningAsSystem() {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        return false;
    // A TOKEN_USER with its SID fits in 256 bytes. If either call fails, the process is taken as
    // not SYSTEM, and startProgramAgain then tries to start the program directly.
    alignas(TOKEN_USER) unsigned char buffer[256];
    DWORD size = 0;
    bool system = false;
    if (GetTokenInformation(token, TokenUser, buffer, sizeof buffer, &size)) {
        const auto* user = reinterpret_cast<const TOKEN_USER*>(buffer);
        system = IsWellKnownSid(user->User.Sid, WinLocalSystemSid);
    }
    CloseHandle(token);
    return system;
}

// Empty when the task was started, else why not.
std::string runOpenTask() {
    const Scheduler scheduler;
    if (!scheduler.problem().empty())
        return scheduler.problem();
    Com<IRegisteredTask> task;
    HRESULT result =
        scheduler.root()->GetTask(Bstr(std::string("\\") + kOpenTaskName).text, task.out());
    if (FAILED(result))
        return "tarefa n\xC3\xA3o encontrada, " + hex(result);
    VARIANT none;
    VariantInit(&none);
    Com<IRunningTask> running;
    // Run is called with no parameters; success means the scheduler accepted the start.
    result = task->Run(none, running.out());
    return SUCCEEDED(result) ? std::string() : "tarefa n\xC3\xA3o iniciada, " + hex(result);
}

}  // namespace

// One Scheduler serves both registrations: the update task logs on as a service account, the open
// task as a group. When the scheduler is unavailable, both lines carry its problem and any stays
// false.
Registration registerTasks(const std::string& programFolder, const std::string& settingsFolder) {
    const Scheduler scheduler;
    Registration registration;
    registration.lines = {
        registerTask(scheduler, kUpdateTaskName, updateTaskXml(programFolder),
                     TASK_LOGON_SERVICE_ACCOUNT),
        registerTask(scheduler, kOpenTaskName, openTaskXml(programFolder, settingsFolder),
                     TASK_LOGON_GROUP)};
    // Only success lines end with " registrada."; a failure line ends with ")." as in "... não
    // registrada (0x80004005).". So any is true when at least one task was registered.
    for (const std::string& line : registration.lines)
        registration.any = registration.any || line.ends_with(" registrada.");
    return registration;
}

std::vector<std::string> deleteTasks() {
    const Scheduler scheduler;
    std::vector<std::string> lines;
    // Both tasks are tried even when the first one fails, and each one gives its own line.
    for (const char* name : {kUpdateTaskName, kOpenTaskName}) {
        const std::string task = std::string("Tarefa agendada ") + name;
        if (!scheduler.problem().empty()) {
            lines.push_back(task + " n\xC3\xA3o removida (" + scheduler.problem() + ").");
            continue;
        }
        const HRESULT result = scheduler.root()->DeleteTask(Bstr(std::string("\\") + name).text, 0);
        // One that was never registered (Wine, an old install) is no news.
        if (SUCCEEDED(result))
            lines.push_back(task + " removida.");
        else if (result != HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND))
            lines.push_back(task + " n\xC3\xA3o removida (" + hex(result) + ").");
    }
    return lines;
}

std::vector<std::string> startProgramAgain(const std::string& programFolder,
                                           const std::string& settingsFolder) {
    // The open task is tried first. The fallback happens only when that task did not run, and the
    // direct start never happens when this runs as SYSTEM.
    const std::string problem = runOpenTask();
    if (problem.empty())
        return {std::string("Corvexa aberto de novo na sess\xC3\xA3o de cada usu\xC3\xA1rio "
                            "conectado, como esse usu\xC3\xA1rio (tarefa agendada ") +
                kOpenTaskName + ")."};
    const std::string why =
        std::string("a tarefa agendada ") + kOpenTaskName + " n\xC3\xA3o rodou: " + problem;
    if (runningAsSystem())
        return {"Corvexa n\xC3\xA3o foi aberto de novo (" + why +
                "); ele abre no pr\xC3\xB3ximo logon (Iniciar com Windows) ou pelo menu "
                "Iniciar."};
    // The direct start passes the settings folder as --config-dir, and the program runs with the
    // installer's rights and in the installer's session, which the log line states.
    const std::filesystem::path program = pathFromUtf8(programFolder) / "corvexa.exe";
    if (platform::startProgram(program, {"--config-dir", settingsFolder}))
        return {"Corvexa aberto de novo diretamente, com os direitos do instalador (" + why + ")."};
    return {"Corvexa n\xC3\xA3o foi aberto de novo (" + why + "; " + utf8Of(program) +
            " n\xC3\xA3o p\xC3\xB4"
            "de ser iniciado)."};
}

}  // namespace corvexa::setup
