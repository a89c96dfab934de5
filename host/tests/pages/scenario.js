// Scenarios for the host's window tests, picked by the URL fragment. Results go over the test
// build's report channel, one line each.
(() => {
  "use strict";
  const report = window.__ORLO_TEST_REPORT__ || (() => {});
  const host = window.__ORLO_HOST__;
  const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
  const call = (command, args) =>
    host.invoke(command, args).then(
      (value) => "ok " + JSON.stringify(value),
      (error) => "err " + (error instanceof Error ? error.message : "not-an-error " + String(error)),
    );
  const token = () => crypto.randomUUID();

  const scenarios = {
    async render() {
      report("ready " + document.title);
    },

    async navigate() {
      window.__marker = "still";
      report("ready");
      await sleep(300);
      location.href = "https://example.com/";
      await sleep(500);
      document.getElementById("outside").click();
      await sleep(500);
      window.open("https://example.net/", "_blank");
      location.href = "blob:https://example.com/1234";
      await sleep(500);
      location.assign("orlo://evil.example/index.html");
      await sleep(800);
      report("after " + window.__marker + " " + location.href);
      // An object URL of the app origin is allowed (a backup download takes this road).
      const url = URL.createObjectURL(new Blob(["backup"], { type: "application/octet-stream" }));
      report("blob " + url.slice(0, 23));
    },

    // A local server is listening on 127.0.0.1 (port 80 when the test could take it, and the
    // port after the colon in the fragment): every road to it must be refused.
    async loopback(port) {
      window.__marker = "still";
      report("ready");
      for (const target of [
        "http://orlo.localhost/",
        "https://orlo.localhost/",
        "http://orlo.localhost:" + port + "/",
        "http://127.0.0.1:" + port + "/",
        "http://localhost:" + port + "/",
      ]) {
        location.href = target;
        await sleep(700);
      }
      report("after " + window.__marker + " " + location.href);
    },

    // No close handler at first: an OS close request must leave the window open. After the
    // "x" key the page starts answering: it notes each request and closes on the second.
    async close() {
      report("ready");
      await new Promise((resolve) => {
        const onKey = (event) => {
          if (event.key !== "x") return;
          window.removeEventListener("keydown", onKey);
          resolve();
        };
        window.addEventListener("keydown", onKey);
      });
      let requests = 0;
      window.addEventListener("vanta-close-request", async () => {
        requests += 1;
        report("close-request " + requests);
        if (requests >= 2) report("close " + (await call("vanta_window", { action: "close" })));
      });
      report("handler-installed");
    },

    // Backup downloads, one after the other: each asks where to save (the test accepts the
    // first dialog and cancels the second); the host tells the page what became of each.
    async download() {
      report("ready");
      for (const text of ["first backup", "second backup"]) {
        const url = URL.createObjectURL(new Blob([text], { type: "application/octet-stream" }));
        const told = new Promise((resolve) => {
          const listener = (event) => {
            if (!event.detail || event.detail.url !== url) return;
            window.removeEventListener("vanta-download", listener);
            resolve(event.detail);
          };
          window.addEventListener("vanta-download", listener);
        });
        const link = document.createElement("a");
        link.href = url;
        link.download = "orlo-money-2026-12-15.vanta";
        document.body.append(link);
        link.click();
        report("clicked");
        const detail = await told;
        URL.revokeObjectURL(url);
        report("download " + detail.outcome + " " + detail.place);
      }
    },

    // Turns on the page watcher of the report script for this profile, then opens the app.
    async watch() {
      localStorage.setItem("orlo-test-watch", "1");
      report("watching");
      location.replace("/index.html");
    },

    async notes() {
      report("ready");
      for (let i = 1; i <= 8; i += 1) report("note " + (await call("vanta_new_window", { token: token() })));
      report("bad-token " + (await call("vanta_new_window", { token: "not-a-token" })));
      report("done");
    },

    async actions() {
      report("shape " + typeof host + " " + Object.isFrozen(host) + " " + typeof host.invoke);
      try {
        window.__ORLO_HOST__ = null;
      } catch (error) {
        // strict mode throws on a read-only property
      }
      report("kept " + (window.__ORLO_HOST__ === host));
      // What the vault needs from the app origin: a secure context with these platform parts.
      const storage = navigator.storage;
      report(
        "platform " +
          [
            isSecureContext,
            typeof indexedDB,
            typeof crypto.subtle,
            typeof crypto.randomUUID,
            typeof (storage && storage.persist),
            typeof navigator.locks,
            typeof BroadcastChannel,
          ].join(" "),
      );
      report("state " + (await call("vanta_window", { action: "state" })));
      report("maximize " + (await call("vanta_window", { action: "maximize" })));
      report("missing " + (await call("vanta_window", {})));
      report("unknown " + (await call("plugin:shell|open", { path: "/bin/sh" })));
      report("toggle " + (await call("vanta_window", { action: "toggle-maximize" })));
      await sleep(1500);
      report("after-toggle " + (await call("vanta_window", { action: "state" })));
      report("toggle " + (await call("vanta_window", { action: "toggle-maximize" })));
      await sleep(1500);
      report("after-restore " + (await call("vanta_window", { action: "state" })));
      report("minimize " + (await call("vanta_window", { action: "minimize" })));
      report("done");
    },
  };

  // "#name" or "#name:argument".
  const [name, argument] = location.hash.slice(1).split(":");
  const run = scenarios[name];
  if (!run) {
    report("unknown-scenario " + name);
    return;
  }
  if (!host) {
    report("no-bridge");
    return;
  }
  run(argument).catch((error) => report("failed " + error));
})();
