#include "update/support/FeedServer.h"

#include <juce_core/juce_core.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>

namespace velmora::test::updatecore
{
    namespace
    {
        // Returns a bound socket that is not yet listening, or -1; portOut is set only on success.
        // Binding port 0 lets the kernel choose a free port, which getsockname then reports in
        // network byte order.
        int bindLoopback (int& portOut)
        {
            const int fd = ::socket (AF_INET, SOCK_STREAM, 0);

            if (fd < 0)
                return -1;

            int one = 1;
            ::setsockopt (fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof (one));

            sockaddr_in address {};
            address.sin_family = AF_INET;
            address.sin_addr.s_addr = htonl (INADDR_LOOPBACK);
            address.sin_port = 0;

            if (::bind (fd, reinterpret_cast<sockaddr*> (&address), sizeof (address)) != 0)
            {
                ::close (fd);
                return -1;
            }

            socklen_t length = sizeof (address);
            ::getsockname (fd, reinterpret_cast<sockaddr*> (&address), &length);
            portOut = ntohs (address.sin_port);
            return fd;
        }

        // Reason phrase for the status line; an unlisted status still gets a well-formed line with
        // the word Status.
        const char* reasonFor (int status)
        {
            switch (status)
            {
                case 200: return "OK";
                case 204: return "No Content";
                case 301: return "Moved Permanently";
                case 302: return "Found";
                case 304: return "Not Modified";
                case 404: return "Not Found";
                case 500: return "Internal Server Error";
                default: return "Status";
            }
        }

        // Loops because send may write fewer bytes than asked. MSG_NOSIGNAL turns a write to a
        // closed peer into an error return instead of a SIGPIPE that would end the test process.
        bool sendAll (int fd, const std::string& data)
        {
            size_t sent = 0;

            while (sent < data.size())
            {
                const auto n = ::send (fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);

                if (n <= 0)
                    return false;

                sent += (size_t) n;
            }

            return true;
        }

        std::string lowerCase (std::string s)
        {
            for (auto& c : s)
                c = (char) std::tolower ((unsigned char) c);

            return s;
        }
    }

    // Sets only the status and a Location header; the body stays empty, so Content-Length: 0 is
    // sent.
    FeedServer::Response FeedServer::redirect (const std::string& to, int code)
    {
        Response r;
        r.status = code;
        r.headers.emplace_back ("Location", to);
        return r;
    }

    FeedServer::FeedServer (Handler h) : handler (std::move (h))
    {
        listener = bindLoopback (port);

        // Backlog of 16 pending connections. If bind or listen fails, no thread starts and the
        // destructor skips the join, because acceptThread is not joinable.
        if (listener >= 0 && ::listen (listener, 16) == 0)
            acceptThread = std::thread ([this] {
                acceptLoop();
            });
    }

    FeedServer::~FeedServer()
    {
        // The accept thread is joined before the worker list is taken, so no worker can be
        // appended after the swap below.
        stopping = true;

        if (acceptThread.joinable())
            acceptThread.join();

        // The list is swapped out under the mutex but joined outside it, because a worker still
        // recording its request needs that mutex and would otherwise block forever.
        std::vector<std::thread> toJoin;

        {
            std::lock_guard<std::mutex> lock (mutex);
            toJoin.swap (workers);
        }

        for (auto& t : toJoin)
            t.join();

        if (listener >= 0)
            ::close (listener);
    }

    std::string FeedServer::getUrl (const std::string& path) const
    {
        return "http://127.0.0.1:" + std::to_string (port) + path;
    }

    int FeedServer::getRequestCount() const
    {
        std::lock_guard<std::mutex> lock (mutex);
        return (int) requests.size();
    }

    std::vector<FeedServer::Request> FeedServer::getRequests() const
    {
        std::lock_guard<std::mutex> lock (mutex);
        return requests;
    }

    void FeedServer::acceptLoop()
    {
        while (! stopping)
        {
            pollfd p { listener, POLLIN, 0 };

            // The 20 ms poll timeout bounds how long the loop takes to notice stopping; both
            // timeouts and errors just retry.
            if (::poll (&p, 1, 20) <= 0)
                continue;

            const int client = ::accept (listener, nullptr, nullptr);

            if (client < 0)
                continue;

            // Workers are stored rather than detached, so the destructor can join each one; each
            // worker closes its own client socket after serve returns.
            std::lock_guard<std::mutex> lock (mutex);
            workers.emplace_back ([this, client] {
                serve (client);
                ::close (client);
            });
        }
    }

    // Reads until the header terminator; any request body is never read. A closed or failed recv
    // ends the connection without recording a request.
    void FeedServer::serve (int fd)
    {
        std::string received;
        char buffer[4096];

        while (received.find ("\r\n\r\n") == std::string::npos && ! stopping)
        {
            pollfd p { fd, POLLIN, 0 };

            if (::poll (&p, 1, 20) <= 0)
                continue;

            const auto n = ::recv (fd, buffer, sizeof (buffer), 0);

            if (n <= 0)
                return;

            received.append (buffer, (size_t) n);
        }

        Request request;
        {
            // Splits the header block at each CRLF; lines holds the request line, then one line
            // per header.
            const auto headerEnd = received.find ("\r\n\r\n");
            std::vector<std::string> lines;
            size_t start = 0;

            while (start < headerEnd)
            {
                const auto end = received.find ("\r\n", start);
                lines.push_back (received.substr (start, end - start));
                start = end + 2;
            }

            if (! lines.empty())
            {
                // For "GET /updates.json HTTP/1.1", space1 is 3 and space2 is 17, giving the
                // method GET and the path /updates.json.
                const auto& first = lines.front();
                const auto space1 = first.find (' ');
                const auto space2 = first.find (' ', space1 + 1);
                request.method = first.substr (0, space1);
                request.path = first.substr (space1 + 1, space2 - space1 - 1);
            }

            // Names are lower-cased so lookups ignore case, and leading spaces are dropped from
            // values. A repeated header keeps its last value, and lines without a colon are
            // skipped.
            for (size_t i = 1; i < lines.size(); ++i)
            {
                const auto colon = lines[i].find (':');

                if (colon == std::string::npos)
                    continue;

                auto value = lines[i].substr (colon + 1);
                value.erase (0, value.find_first_not_of (' '));
                request.headers[lowerCase (lines[i].substr (0, colon))] = value;
            }
        }

        {
            // Recorded before the handler runs, so the request counts even when the answer is
            // delayed or hung up.
            std::lock_guard<std::mutex> lock (mutex);
            requests.push_back (request);
        }

        const auto response = handler (request);

        // Wait, noticing when the client gives up (closes its end) meanwhile.
        const auto until = juce::Time::getMillisecondCounter() + (juce::uint32) response.delayMs;

        // Polls in 5 ms steps and discards any data it reads. A recv of 0 or an error means the
        // client closed; that moment is stamped into clientGaveUpAt and no answer is sent.
        while (juce::Time::getMillisecondCounter() < until && ! stopping)
        {
            pollfd p { fd, POLLIN, 0 };

            if (::poll (&p, 1, 5) > 0)
            {
                if (::recv (fd, buffer, sizeof (buffer), MSG_DONTWAIT) <= 0)
                {
                    clientGaveUpAt = juce::Time::getMillisecondCounter();
                    return;
                }
            }
        }

        // hangUp closes the connection without a status line, after any delay.
        if (stopping || response.hangUp)
            return;

        std::string head = "HTTP/1.1 " + std::to_string (response.status) + " " + reasonFor (response.status) + "\r\n";
        // 204 and 304 carry no body, so neither Content-Length nor a body is sent for them.
        const bool hasBody = response.status != 204 && response.status != 304;

        if (hasBody)
            head += "Content-Length: " + std::to_string (response.body.size()) + "\r\n";

        for (const auto& [name, value] : response.headers)
            head += name + ": " + value + "\r\n";

        head += "Connection: close\r\n\r\n";

        // The body is sent only if the whole head went out.
        if (sendAll (fd, head) && hasBody)
            sendAll (fd, response.body);

        ::shutdown (fd, SHUT_WR);

        // Let the client read everything before the socket closes.
        for (int i = 0; i < 200 && ! stopping; ++i)
        {
            pollfd p { fd, POLLIN, 0 };

            // Up to 200 polls of 10 ms, about 2 s, ending early once the client closes its end or
            // recv fails.
            if (::poll (&p, 1, 10) > 0 && ::recv (fd, buffer, sizeof (buffer), 0) <= 0)
                break;
        }
    }

    // Binds a kernel-chosen port and closes it without listening, so a connection to it should be
    // refused; returns 0 if binding failed.
    int findClosedPort()
    {
        int port = 0;
        const int fd = bindLoopback (port);

        if (fd >= 0)
            ::close (fd);

        return port;
    }
}
