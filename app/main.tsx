import "../assets/app.css";
import "../host/chrome/titlebar.css";
import { createRoot } from "react-dom/client";
import { hasHost, invoke, openNoteWindow } from "./bridge";
import { registerOperations } from "./register-ops";
import { seedVault } from "./store/records/seed";
import { saveBackupFile } from "./vault/backup";
import { reloadPage, takeNotice } from "./vault/shell/page-reload";
import { AppShell } from "./vault/shell/AppShell";
import { EDITION } from "./vault/shell/edition";
import { ShellController } from "./vault/shell/shell-controller";
import { sealAndWrite } from "./vault/seal-text";
import { sealingWorker } from "./vault/seal-worker-client";
import { indexedDbStorage, openVaultDb, requestPersistence } from "./vault/vault-store";
import { WorkspaceHost } from "./workspace/host/WorkspaceHost";

registerOperations();

const shell = new ShellController({
  kind: EDITION.kind,
  openStorage: async () => {
    const storage = indexedDbStorage(await openVaultDb(EDITION.kind));
    // Saves are sealed and written by a worker, so a large vault never freezes the window.
    const sealing = sealingWorker({
      kind: EDITION.kind,
      start: () => new Worker(new URL("./vault/seal-worker.ts", import.meta.url), { type: "module" }),
      fallback: (request) => sealAndWrite(storage, request),
    });
    storage.sealAndWrite = sealing;
    storage.primeSeal = sealing.prime;
    return storage;
  },
  seed: seedVault,
  now: () => Date.now(),
  isHidden: () => document.visibilityState === "hidden",
  reload: (notice) => reloadPage(window, notice),
  takeNotice: () => takeNotice(window),
  applyTheme: (theme) => {
    document.documentElement.dataset.theme = theme;
  },
  download: (name, text) => saveBackupFile(name, text),
  persist: () => requestPersistence(),
  closeWindow: () => (hasHost() ? invoke("vanta_window", { action: "close" }) : null),
  url: window.location.href,
  // The shell owns the query (session, note); the hash is the workspace's route, which may
  // have moved since start-up, so it is kept as it is now.
  replaceUrl: (url) => {
    const next = new URL(url);
    next.hash = window.location.hash;
    window.history.replaceState(window.history.state, "", next.toString());
  },
  openWindow: (token) => openNoteWindow(token),
  nextFrame: () => new Promise((resolve) => requestAnimationFrame(() => resolve())),
});

const mount = document.getElementById("app");
if (mount) createRoot(mount).render(<AppShell shell={shell} Workspace={WorkspaceHost} />);
