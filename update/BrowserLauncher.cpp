#include "update/BrowserLauncher.h"

#if JUCE_LINUX || JUCE_BSD
 #include <cerrno>
 #include <string>
 #include <vector>
 #include <sys/stat.h>
 #include <sys/types.h>
 #include <sys/wait.h>
 #include <unistd.h>
#else
 #include <juce_events/juce_events.h>
#endif

namespace ksupdate
{
#if JUCE_LINUX || JUCE_BSD
    namespace
    {
        constexpr const char* openerName = "xdg-open";

        /** The full path of an executable on PATH, empty when there is none. */
        std::string findOnPath (const std::string& name)
        {
            const char* path = ::getenv ("PATH");

            if (path == nullptr || *path == '\0')
                return {};

            std::string entries (path);
            size_t start = 0;

            while (start <= entries.size())
            {
                auto end = entries.find (':', start);

                if (end == std::string::npos)
                    end = entries.size();

                auto folder = entries.substr (start, end - start);

                if (folder.empty())
                    folder = ".";

                auto candidate = folder + "/" + name;

                struct stat info
                {
                };

                if (::stat (candidate.c_str(), &info) == 0 && S_ISREG (info.st_mode)
                    && ::access (candidate.c_str(), X_OK) == 0)
                    return candidate;

                start = end + 1;
            }

            return {};
        }
    }

    bool openInDefaultBrowser (const juce::String& address)
    {
        const auto opener = findOnPath (openerName);

        if (opener.empty())
            return false;

        // Everything the children need is prepared here: after fork they only call
        // async-signal-safe functions (fork, execv, _exit).
        std::string programArg (opener);
        std::string addressArg (address.toStdString());
        std::vector<char*> argv { programArg.data(), addressArg.data(), nullptr };

        const auto intermediate = ::fork();

        if (intermediate < 0)
            return false;

        if (intermediate == 0)
        {
            // Intermediate child: start the opener and leave at once, so that the
            // opener is re-parented and reaped by the system, not by the host.
            const auto child = ::fork();

            if (child == 0)
            {
                ::execv (argv[0], argv.data());
                ::_exit (127);
            }

            ::_exit (child < 0 ? 1 : 0);
        }

        int status = 0;

        while (::waitpid (intermediate, &status, 0) < 0 && errno == EINTR)
        {
        }

        return WIFEXITED (status) && WEXITSTATUS (status) == 0;
    }
#else
    bool openInDefaultBrowser (const juce::String& address)
    {
        return juce::URL (address).launchInDefaultBrowser();
    }
#endif
}
