#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace velmora::test::updatecore
{
    /** A tiny HTTP/1.1 server on 127.0.0.1 (a free port) for update-check tests.

        Every connection is answered on its own thread by the handler, once, then
        closed. Nothing but the loopback address is ever bound or contacted.
    */
    class FeedServer
    {
    public:
        struct Request
        {
            std::string method, path;
            std::map<std::string, std::string> headers;   ///< names in lower case
        };

        struct Response
        {
            int status = 200;
            std::string body;
            std::vector<std::pair<std::string, std::string>> headers;
            int delayMs = 0;       ///< wait this long before answering
            bool hangUp = false;   ///< close without any answer
        };

        using Handler = std::function<Response (const Request&)>;

        explicit FeedServer (Handler handler);
        ~FeedServer();

        int getPort() const noexcept { return port; }
        std::string getUrl (const std::string& path = "/updates.json") const;

        int getRequestCount() const;
        std::vector<Request> getRequests() const;

        /** Milliseconds (Time::getMillisecondCounter) at which a client closed a connection
            while its answer was still being delayed; 0 when that has not happened.
        */
        unsigned int getClientGaveUpAt() const noexcept { return clientGaveUpAt.load(); }

        static Response ok (std::string body)
        {
            Response r;
            r.body = std::move (body);
            return r;
        }
        static Response status (int code)
        {
            Response r;
            r.status = code;
            return r;
        }
        static Response redirect (const std::string& to, int code = 302);

    private:
        void acceptLoop();
        void serve (int socket);

        Handler handler;
        int listener = -1;
        int port = 0;
        std::atomic<bool> stopping { false };
        std::atomic<unsigned int> clientGaveUpAt { 0 };
        std::thread acceptThread;

        mutable std::mutex mutex;
        std::vector<Request> requests;
        std::vector<std::thread> workers;
    };

    /** A loopback port on which nothing listens (bound, then released). */
    int findClosedPort();
}
