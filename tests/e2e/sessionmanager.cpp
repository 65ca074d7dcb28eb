// A session manager of the end-to-end runs, speaking XSMP over ICE as a desktop session does:
//   velok_e2e_session ADDRESSFILE
// It listens, writes the SESSION_MANAGER value for its clients into ADDRESSFILE, and prints each
// client's registration. On SIGUSR1 it asks every client to save itself for the end of the
// session (shutdown, no interaction), and tells each that has saved to die, as a logout does. It
// ends once a client that was told to die has gone.
#include <X11/ICE/ICElib.h>
#include <X11/SM/SMlib.h>
#include <poll.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// The signal handler does nothing but set this flag, since the ICE and SM calls may not be made
// from a handler; the loop in main acts on it.
volatile std::sig_atomic_t endSession = 0;
std::vector<SmsConn> clients;
// The loop in main runs until both are set. gone is set by a proper close, by an I/O error and by
// failed message processing.
bool toldToDie = false, gone = false;

void Say(const char* what) {
  std::printf("%s\n", what);
  // Output to a pipe is buffered, so without the flush a reader waiting for a line would not get
  // it in time.
  std::fflush(stdout);
}

Bool AnyHost(char*) {
  return True;
}

// The callback owns previousId, which may be null, and frees it. It is not looked up: each
// registration gets a new ID, which is freed once the reply is sent.
Status RegisterClient(SmsConn conn, SmPointer, char* previousId) {
  std::free(previousId);
  char* id = SmsGenerateClientID(conn);
  const Status ok = SmsRegisterClientReply(conn, id);
  std::free(id);
  clients.push_back(conn);
  Say("registered");
  return ok;
}

// Granted at once, with no queue between clients, which is why InteractDone has nothing to hand
// on.
void InteractRequest(SmsConn conn, SmPointer, int) {
  SmsInteract(conn);
}

void InteractDone(SmsConn, SmPointer, Bool) {}

// The client's wishes are ignored: it gets a local save without shutdown, whose end arrives in
// SaveYourselfDone.
void SaveYourselfRequest(SmsConn conn, SmPointer, int, Bool, int, Bool, Bool) {
  SmsSaveYourself(conn, SmSaveLocal, False, SmInteractStyleNone, False);
}

void SaveYourselfPhase2Request(SmsConn conn, SmPointer) {
  SmsSaveYourselfPhase2(conn);
}

// Before the signal a finished save is only printed. After it, the client is told to die as soon
// as it reports, even if its save failed and others are still saving.
void SaveYourselfDone(SmsConn conn, SmPointer, Bool success) {
  Say(success ? "saved" : "not saved");
  if (endSession) {
    SmsDie(conn);
    toldToDie = true;
    Say("die");
  }
}

void CloseConnection(SmsConn conn, SmPointer, int count, char** reasons) {
  SmFreeReasons(count, reasons);
  // Must be fetched before SmsCleanUp frees conn. With negotiation off, the close does not wait
  // for the client's consent, and IceProcessMessages then reports the connection closed, so main
  // drops it from its list.
  IceConn ice = SmsGetIceConnection(conn);
  SmsCleanUp(conn);
  IceSetShutdownNegotiation(ice, False);
  IceCloseConnection(ice);
  gone = true;
  Say("closed");
}

// The array and its properties belong to the callback. Nothing is stored, so GetProperties answers
// with an empty list.
void SetProperties(SmsConn, SmPointer, int count, SmProp** props) {
  for (int i = 0; i < count; ++i) SmFreeProperty(props[i]);
  std::free(props);
}

void DeleteProperties(SmsConn, SmPointer, int count, char** names) {
  for (int i = 0; i < count; ++i) std::free(names[i]);
  std::free(names);
}

void GetProperties(SmsConn conn, SmPointer) {
  SmsReturnProperties(conn, 0, nullptr);
}

// Each bit in the mask needs its callback filled in below, and the other way round. Returning 1
// accepts the client.
Status NewClient(SmsConn, SmPointer, unsigned long* mask, SmsCallbacks* callbacks, char**) {
  *mask = SmsRegisterClientProcMask | SmsInteractRequestProcMask | SmsInteractDoneProcMask |
          SmsSaveYourselfRequestProcMask | SmsSaveYourselfP2RequestProcMask |
          SmsSaveYourselfDoneProcMask | SmsCloseConnectionProcMask | SmsSetPropertiesProcMask |
          SmsDeletePropertiesProcMask | SmsGetPropertiesProcMask;
  callbacks->register_client.callback = RegisterClient;
  callbacks->interact_request.callback = InteractRequest;
  callbacks->interact_done.callback = InteractDone;
  callbacks->save_yourself_request.callback = SaveYourselfRequest;
  callbacks->save_yourself_phase2_request.callback = SaveYourselfPhase2Request;
  callbacks->save_yourself_done.callback = SaveYourselfDone;
  callbacks->close_connection.callback = CloseConnection;
  callbacks->set_properties.callback = SetProperties;
  callbacks->delete_properties.callback = DeleteProperties;
  callbacks->get_properties.callback = GetProperties;
  return 1;
}

// A client that goes without closing its connection is gone too.
void IoError(IceConn) {
  gone = true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  char error[256];
  if (!SmsInitialize("VELOK", "1.0", NewClient, nullptr, AnyHost, sizeof error, error)) {
    std::fprintf(stderr, "SmsInitialize: %s\n", error);
    return 1;
  }
  // The default handler of libICE ends the program, so a client that vanished would take the
  // session manager with it.
  IceSetIOErrorHandler(IoError);
  int count = 0;
  IceListenObj* listeners = nullptr;
  if (!IceListenForConnections(&count, &listeners, sizeof error, error)) {
    std::fprintf(stderr, "IceListenForConnections: %s\n", error);
    return 1;
  }
  for (int i = 0; i < count; ++i) IceSetHostBasedAuthProc(listeners[i], AnyHost);
  char* address = IceComposeNetworkIdList(count, listeners);
  if (FILE* f = std::fopen(argv[1], "w")) {
    std::fprintf(f, "%s\n", address);
    std::fclose(f);
  }
  std::free(address);
  std::signal(SIGUSR1, [](int) { endSession = 1; });
  // Said only once the address file is closed and the handler is set: before that, SIGUSR1 would
  // end the process.
  Say("listening");

  std::vector<IceConn> connections;
  bool asked = false;
  while (!(toldToDie && gone)) {
    if (endSession && !asked) {
      for (SmsConn c : clients) SmsSaveYourself(c, SmSaveBoth, True, SmInteractStyleNone, False);
      asked = true;
      Say("save yourself");
    }
    // Listeners come first, so connections[k] is at index count + k: with 2 listeners, connection
    // 0 is entry 2.
    std::vector<pollfd> fds;
    for (int i = 0; i < count; ++i)
      fds.push_back({IceGetListenConnectionNumber(listeners[i]), POLLIN, 0});
    for (IceConn c : connections) fds.push_back({IceConnectionNumber(c), POLLIN, 0});
    // The timeout bounds the wait when the signal arrives just before poll; a signal during poll
    // makes it return -1, which also leads back to the check above.
    if (poll(fds.data(), fds.size(), 100) <= 0) continue;
    // The connections polled, then the new ones.
    for (std::size_t k = connections.size(); k-- > 0;) {
      if (!(fds[static_cast<std::size_t>(count) + k].revents & (POLLIN | POLLHUP))) continue;
      if (IceProcessMessages(connections[k], nullptr, nullptr) != IceProcessMessagesSuccess) {
        connections.erase(connections.begin() + static_cast<std::ptrdiff_t>(k));
        gone = true;
      }
    }
    for (int i = 0; i < count; ++i) {
      if (!(fds[static_cast<std::size_t>(i)].revents & POLLIN)) continue;
      IceAcceptStatus status;
      // Accepting only starts the connection; its set-up messages are handled by
      // IceProcessMessages in later rounds.
      if (IceConn c = IceAcceptConnection(listeners[i], &status)) connections.push_back(c);
    }
  }
  IceFreeListenObjs(count, listeners);
  return 0;
}
