// uvarlo-testpeer: the access servers and the IM server of the test peer as
// a program of their own, serving a fixture file until told to quit.
//
//   uvarlo-testpeer FIXTURE.json
//
// Every service listens on a port the system picks. Prints "mail PORT",
// "firmsoap PORT", "webmail PORT", "webmonitor PORT", "webshop PORT" (TLS),
// "weborigin PORT" (the services a client's settings name by
// address), "vosp PORT" (the photo service; its host and CA file also go to
// sorbiNoteFile), "closed PORT" (held, never answering), "primary PORT", "second PORT", "im PORT" and "http PORT"
// once listening, then reads control lines on standard input (the table in
// testpeer/peer_control.cc; the line "help" prints it), printing what each
// answers and every new violation the IM server saw.
#include <cstdio>
#include <iostream>
#include <mutex>
#include <string>

#include "platform/files.h"
#include "testpeer/im_server.h"
#include "testpeer/peer_apps_http.h"
#include "testpeer/peer_collection.h"
#include "testpeer/peer_public_service.h"
#include "testpeer/peer_schedule.h"
#include "testpeer/peer_web_pictures.h"
#include "testpeer/peer_light_apps.h"
#include "testpeer/peer_salary.h"
#include "testpeer/peer_special.h"
#include "testpeer/peer_web_pages.h"
#include "testpeer/peer_staff_api.h"
#include "testpeer/peer_meeting_service.h"
#include "testpeer/peer_meeting_files.h"
#include "testpeer/peer_meetings.h"
#include "testpeer/peer_store_api.h"
#include "testpeer/peer_store_tasks.h"
#include "testpeer/peer_usage_collector.h"
#include "testpeer/peer_news.h"
#include "testpeer/peer_fair.h"
#include "testpeer/peer_evaluation.h"
#include "testpeer/peer_crm.h"
#include "testpeer/peer_expense.h"
#include "testpeer/peer_web_apps.h"
#include "testpeer/peer_control.h"
#include "testpeer/peer_mail.h"
#include "testpeer/peer_net.h"
#include "testpeer/peer_client_firm_soap.h"
#include "testpeer/peer_cloud_gateway.h"
#include "testpeer/peer_owa.h"
#include "testpeer/peer_sorbi.h"

namespace {

int usage() {
  std::fprintf(stderr, "usage: uvarlo-testpeer FIXTURE.json\n");
  return 2;
}

void report(const testpeer::ImServer& im, std::size_t& shown) {
  const auto v = im.violations();
  for (; shown < v.size(); ++shown) std::printf("violation %s\n", v[shown].c_str());
}

int cannotListen(const char* service, const platform::Status& why) {
  std::fprintf(stderr, "uvarlo-testpeer: %s cannot listen: %s\n", service, why.message().c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return usage();
  auto fixture = testpeer::loadFixture(argv[1]);
  if (!fixture.ok()) {
    std::fprintf(stderr, "uvarlo-testpeer: %s: %s\n", argv[1], fixture.status().message().c_str());
    return 1;
  }
  // Favourites (the fixture's, answered at each sync) and schedules (the
  // fixture's, given to their participants at login); made
  // before the peer so they outlive its server thread.
  testpeer::CollectionService favourites;
  testpeer::ScheduleService schedules;
  // The app list, its banner and the apps' files on the HTTP side.
  testpeer::PeerAppsHttp apps;
  // Service accounts: the fixture's accounts, menus and messages (97 -> 98, 101).
  testpeer::PublicServicePeer publicService;
  // Plain web pictures beside the file server, and the gallery's pictures on it.
  testpeer::PeerWebPictures webPictures;
  // The web-app test page (the home page of the fixture's app 203) and its
  // copy on a second origin.
  testpeer::PeerWebApps webApps;
  // The light-app pages (the fixture's app 205) with their validators.
  testpeer::PeerLightApps lightApps;
  // The news centre's signed news server (the fixture's "news").
  testpeer::PeerNews news;
  // The purchase fair's encrypted fair server (the fixture's "fair").
  testpeer::PeerFair fair;
  // The customer book's signed router (the fixture's "crm").
  testpeer::PeerCrmRouter crm;
  // The shared-service centre's expense system (the fixture's "expense").
  testpeer::PeerExpense expense;
  if (auto loaded = testpeer::loadCollectionFixture(argv[1], favourites); !loaded.isOk()) {
    std::fprintf(stderr, "uvarlo-testpeer: favourites: %s\n", loaded.message().c_str());
    return 1;
  }
  if (auto loaded = testpeer::loadScheduleFixture(argv[1], schedules); !loaded.isOk()) {
    std::fprintf(stderr, "uvarlo-testpeer: schedules: %s\n", loaded.message().c_str());
    return 1;
  }
  if (auto loaded = testpeer::loadPublicServiceFixture(argv[1], publicService); !loaded.isOk()) {
    std::fprintf(stderr, "uvarlo-testpeer: service accounts: %s\n", loaded.message().c_str());
    return 1;
  }
  // The business server's staff API, with the fixture's replies.
  testpeer::PeerStaffApi staffApi;
  if (auto loaded = testpeer::loadStaffApiFixture(argv[1], staffApi); !loaded.isOk()) {
    std::fprintf(stderr, "uvarlo-testpeer: staff API: %s\n", loaded.message().c_str());
    return 1;
  }
  // The staff API's 360-degree evaluations (the fixture's "evaluation").
  testpeer::PeerEvaluation evaluation;
  if (auto loaded = testpeer::loadEvaluationFixture(argv[1], evaluation); !loaded.isOk()) {
    std::fprintf(stderr, "uvarlo-testpeer: evaluation: %s\n", loaded.message().c_str());
    return 1;
  }
  // ---- business requests: the store API, the meeting service, the usage collector ----
  testpeer::PeerStoreApi storeApi;
  testpeer::PeerMeetingService meetingService;
  testpeer::PeerUsageCollector usageCollector;
  if (auto loaded = testpeer::loadStoreApiFixture(argv[1], storeApi); !loaded.isOk()) {
    std::fprintf(stderr, "uvarlo-testpeer: store API: %s\n", loaded.message().c_str());
    return 1;
  }
  testpeer::PeerStoreTasks storeTasks;
  if (auto loaded = testpeer::loadStoreTasksFixture(argv[1], storeTasks); !loaded.isOk()) {
    std::fprintf(stderr, "uvarlo-testpeer: store tasks: %s\n", loaded.message().c_str());
    return 1;
  }
  if (auto loaded = testpeer::loadMeetingFixture(argv[1], meetingService); !loaded.isOk()) {
    std::fprintf(stderr, "uvarlo-testpeer: meeting service: %s\n", loaded.message().c_str());
    return 1;
  }
  testpeer::PeerMeetings meetings;
  if (auto loaded = testpeer::loadMeetingsFixture(argv[1], meetings); !loaded.isOk()) {
    std::fprintf(stderr, "uvarlo-testpeer: meetings: %s\n", loaded.message().c_str());
    return 1;
  }
  testpeer::PeerMeetingFiles meetingFiles;
  if (auto loaded = testpeer::loadMeetingFilesFixture(argv[1], meetingFiles); !loaded.isOk()) {
    std::fprintf(stderr, "uvarlo-testpeer: meeting minutes: %s\n", loaded.message().c_str());
    return 1;
  }
  if (auto loaded = testpeer::loadAppsFixture(argv[1], apps); !loaded.isOk()) {
    std::fprintf(stderr, "uvarlo-testpeer: apps: %s\n", loaded.message().c_str());
    return 1;
  }
  if (auto loaded = testpeer::loadNewsFixture(argv[1], news); !loaded.isOk()) {
    std::fprintf(stderr, "uvarlo-testpeer: news: %s\n", loaded.message().c_str());
    return 1;
  }
  if (auto loaded = testpeer::loadFairFixture(argv[1], fair); !loaded.isOk()) {
    std::fprintf(stderr, "uvarlo-testpeer: fair: %s\n", loaded.message().c_str());
    return 1;
  }
  if (auto loaded = testpeer::loadCrmFixture(argv[1], crm); !loaded.isOk()) {
    std::fprintf(stderr, "uvarlo-testpeer: crm: %s\n", loaded.message().c_str());
    return 1;
  }
  if (auto loaded = testpeer::loadExpenseFixture(argv[1], expense); !loaded.isOk()) {
    std::fprintf(stderr, "uvarlo-testpeer: expense: %s\n", loaded.message().c_str());
    return 1;
  }
  testpeer::TestPeer peer(std::move(fixture).value());
  if (!peer.ok()) {
    std::fprintf(stderr, "uvarlo-testpeer: cannot listen on %s\n", peer.fixture().host.c_str());
    return 1;
  }
  testpeer::installCollectionService(peer.im(), favourites);
  testpeer::setControlledCollections(&favourites);
  schedules.install(peer.im());
  testpeer::setControlledSchedules(&schedules, argv[1]);
  apps.install(peer.http());
  testpeer::setControlledApps(&apps);
  publicService.install(peer.im());
  testpeer::setControlledPublicService(&publicService);
  webPictures.install(peer.http());
  webPictures.putDemoPictures(peer.files());
  webPictures.put("shop.png", testpeer::PeerWebPictures::makePicture(320, 240, 7));
  webPictures.putNotAPicture("broken.jpg");
  // The service accounts' logos and article pictures, named "{http}/web/..."
  // in the fixture.
  publicService.setHttpBase("http://127.0.0.1:" + std::to_string(peer.http().port()));
  webPictures.put("ps-logo-9102.png", testpeer::PeerWebPictures::makePicture(96, 96, 21));
  for (std::uint32_t i = 1; i <= 4; ++i) {
    webPictures.put("ps-article-" + std::to_string(i) + ".png", testpeer::PeerWebPictures::makePicture(560, 320, 30 + i));
  }
  // The pages the service accounts' menu links open.
  for (const auto& [name, title] : publicService.menuPages()) {
    webPictures.put(name,
                    "<html><head><meta charset=\"utf-8\"><title>" + title + "</title></head><body><h1>" + title +
                        "</h1></body></html>",
                    "text/html; charset=utf-8");
  }
  if (auto started = webApps.install(peer.http()); !started.isOk()) {
    std::fprintf(stderr, "uvarlo-testpeer: web apps: %s\n", started.message().c_str());
    return 1;
  }
  lightApps.install(peer.http().server());
  testpeer::setControlledLightApps(&lightApps);
  staffApi.install(peer.http());
  testpeer::setControlledStaffApi(&staffApi);
  // The staff API's salary: passwords and slips per employee.
  testpeer::PeerSalary salary;
  if (auto loaded = salary.load(argv[1]); !loaded.isOk()) {
    std::fprintf(stderr, "uvarlo-testpeer: salary: %s\n", loaded.message().c_str());
    return 1;
  }
  salary.install(staffApi);
  evaluation.install(staffApi);
  testpeer::setControlledEvaluation(&evaluation);
  // The staff API's special tasks (the fixture's "specialTasks").
  testpeer::PeerSpecial special;
  if (auto loaded = testpeer::loadSpecialFixture(argv[1], special); !loaded.isOk()) {
    std::fprintf(stderr, "uvarlo-testpeer: special tasks: %s\n", loaded.message().c_str());
    return 1;
  }
  special.install(staffApi);
  special.setAppService(&apps);
  testpeer::setControlledSpecial(&special);
  // The web modules' test pages and tiles (the fixture's "webModules").
  testpeer::PeerWebPages webPages;
  if (auto loaded = testpeer::loadWebPagesFixture(argv[1], webPages); !loaded.isOk()) {
    std::fprintf(stderr, "uvarlo-testpeer: web modules: %s\n", loaded.message().c_str());
    return 1;
  }
  webPages.install(peer.http());
  // The monitoring pages on a listener of their own, the shop over TLS (the
  // platform test server's trusted certificate, as the photo service's), and
  // a second origin whose page a module page opens.
  platform::HttpTestServer webMonitor;
  platform::HttpTestServer webShop(platform::HttpTestServer::Tls::Trusted);
  platform::HttpTestServer webElsewhere;
  webPages.serveOn(webMonitor, "http");
  webPages.serveOn(webShop, "https");
  if (auto s = webMonitor.start(); !s.isOk()) return cannotListen("the monitoring pages", s);
  if (auto s = webShop.start(); !s.isOk()) return cannotListen("the shop pages", s);
  if (auto s = webElsewhere.start(); !s.isOk()) return cannotListen("the second origin", s);
  webPages.serveSecondOrigin(webElsewhere);
  std::printf("webmonitor %d\nwebshop %d\nweborigin %d\n", webMonitor.port(), webShop.port(), webElsewhere.port());
  webPages.setAppService(&apps);
  testpeer::setControlledWebPages(&webPages);
  // ---- business requests ----
  storeApi.install(peer.http());
  testpeer::setControlledStoreApi(&storeApi);
  storeTasks.install(storeApi);
  storeTasks.setAppList(&apps);
  testpeer::setControlledStoreTasks(&storeTasks);
  meetingService.install(peer.http());
  testpeer::setControlledMeetingService(&meetingService);
  meetings.attach(meetingService);
  meetings.setAppService(&apps);
  testpeer::setControlledMeetings(&meetings);
  meetingFiles.install(peer.http());
  meetingFiles.attach(meetingService, meetings);
  testpeer::setControlledMeetingFiles(&meetingFiles);
  usageCollector.install(peer.http());
  testpeer::setControlledUsageCollector(&usageCollector);
  news.install(peer.http().server(), "http://127.0.0.1:" + std::to_string(peer.http().port()));
  news.setAppService(&apps);
  testpeer::setControlledNews(&news);
  fair.install(peer.http().server());
  testpeer::setControlledFair(&fair);
  crm.install(peer.http().server());
  crm.setAppService(&apps);
  testpeer::setControlledCrmRouter(&crm);
  expense.install(peer.http().server());
  expense.setAppService(&apps);
  testpeer::setControlledExpense(&expense);
  // The mail service: on the HTTP side and on a port of its own (the
  // client's mail port setting names a port, not an address).
  testpeer::PeerMail mail(peer.fixture());
  mail.install(peer.http());
  if (auto listening = mail.listen(); !listening.isOk()) return cannotListen("the mail service", listening);
  std::printf("mail %d\n", mail.ownPort());
  testpeer::setControlledMail(&mail);
  // The client firm's SOAP services of the DasKel build's unread counters,
  // on the HTTP side and on a port of their own; the mailbox counts the mail
  // service's unread mails.
  testpeer::PeerClientFirmSoap firmSoap;
  firmSoap.setMailboxSource([&mail](const std::string& account) { return mail.unreadCount(account); });
  firmSoap.install(peer.http().server(), peer.http().prefix());
  if (auto listening = firmSoap.listen(); !listening.isOk()) {
    return cannotListen("the client-firm SOAP services", listening);
  }
  std::printf("firmsoap %d\n", firmSoap.ownPort());
  testpeer::setControlledClientFirmSoap(&firmSoap);
  // The BelSar build's cloud-disk gateway at the HTTP side's root
  // ("/cloud/oauth", "/cloud/callback").
  testpeer::PeerCloudGateway cloudGateway;
  cloudGateway.install(peer.http().server());
  testpeer::setControlledCloudGateway(&cloudGateway);
  testpeer::setControlledPeerHttp(&peer.http());
  testpeer::setControlledVoiceText(&peer.voiceText());
  // The web mail ("/owa") lists the same mailboxes, on the HTTP side and on
  // a port of its own (the web-mail setting's server has no path).
  testpeer::PeerOwa owa;
  std::map<std::string, std::string> owaAccounts;
  for (const auto& a : peer.fixture().accounts) owaAccounts[a.account] = a.password;
  owa.setAccounts(std::move(owaAccounts));
  owa.setMailboxSource([&mail](const std::string& name) {
    std::vector<testpeer::PeerOwa::Mail> mails;
    for (const auto& m : mail.mailbox(name)) mails.push_back({m.fromName + " <" + m.fromAddress + ">", m.subject, m.content});
    return mails;
  });
  owa.install(peer.http().server());
  if (auto listening = owa.listen(); !listening.isOk()) return cannotListen("the web mail", listening);
  std::printf("webmail %d\n", owa.ownPort());
  // The airline's photo service over TLS, on a port of its own; noted for
  // the client's scripted runs beside this peer's HTTP port.
  testpeer::PeerSorbi sorbi;
  if (sorbi.start().isOk()) {
    std::printf("vosp %d\n", sorbi.port());
    const std::string note = sorbi.host() + "\n" + testpeer::PeerSorbi::caFile() + "\n";
    if (!platform::atomicWrite(testpeer::sorbiNoteFile(peer.http().port()), note).isOk()) {
      std::fprintf(stderr, "uvarlo-testpeer: cannot note the photo service for the client\n");
    }
  } else {
    std::fprintf(stderr, "uvarlo-testpeer: the photo service cannot listen\n");
  }
  testpeer::setControlledSorbi(&sorbi);
  // An address where nothing answers, for runs that show a server's silence.
  const testpeer::Fd closed = testpeer::reserveClosedPort("127.0.0.1");
  if (!closed.valid()) return cannotListen("the closed port", platform::Status::ioError("bind failed"));
  std::printf("closed %u\n", testpeer::localPort(closed.get()));
  std::printf("primary %u\nsecond %u\nim %u\nhttp %d\n", peer.primary().port(), peer.second().port(),
              peer.im().port(), peer.http().port());
  std::fflush(stdout);

  testpeer::PeerControl control(peer.im(), &peer.files());
  std::size_t shown = 0;
  // Control lines come from standard input and, so that a scripted client
  // can wait until its line took effect, as POST bodies to /peer/control on
  // the HTTP side; one at a time.
  std::mutex controlling;
  auto runLine = [&](const std::string& line) {
    std::lock_guard<std::mutex> lock(controlling);
    auto result = control.run(line);
    if (!result.quit) {
      if (!result.answer.empty()) std::printf("%s\n", result.answer.c_str());
      report(peer.im(), shown);
      std::fflush(stdout);
    }
    return result;
  };
  peer.http().server().route("POST", "/peer/control", [&](const platform::TestHttpRequest& req) {
    if (req.body.find('\n') != std::string::npos) return platform::TestHttpResponse::text(400, "one line at a time");
    if (req.body == "quit") return platform::TestHttpResponse::text(400, "quit only on the control input");
    const auto result = runLine(req.body);
    const bool refused = result.answer.starts_with("usage: ") || result.answer.starts_with("unknown command ");
    return platform::TestHttpResponse::text(refused ? 400 : 200, result.answer);
  });
  for (std::string line; std::getline(std::cin, line);) {
    if (runLine(line).quit) break;
  }
  // No control line may arrive while the services go.
  peer.http().server().route("POST", "/peer/control", [](const platform::TestHttpRequest&) {
    return platform::TestHttpResponse::text(503, "");
  });
  testpeer::setControlledSorbi(nullptr);
  testpeer::setControlledStaffApi(nullptr);
  testpeer::setControlledEvaluation(nullptr);
  testpeer::setControlledSpecial(nullptr);
  testpeer::setControlledWebPages(nullptr);
  testpeer::setControlledStoreApi(nullptr);
  testpeer::setControlledStoreTasks(nullptr);
  testpeer::setControlledMeetingService(nullptr);
  testpeer::setControlledUsageCollector(nullptr);
  platform::removeItem(testpeer::sorbiNoteFile(peer.http().port()));
  return 0;
}
