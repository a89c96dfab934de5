import { hasHost } from "../bridge";
/** What the download edge needs from the page; injected so the helper runs in tests. */
export interface DownloadEnv {
  document: Document;
  URL: Pick<typeof URL, "createObjectURL" | "revokeObjectURL">;
  setTimeout: (fn: () => void, ms: number) => unknown;
}

/** How long the object address outlives the click: long enough for the web view to start saving. */
export const REVOKE_AFTER_MS = 1_000;

function pageEnv(): DownloadEnv {
  return {
    document: globalThis.document,
    URL: globalThis.URL,
    setTimeout: (fn, ms) => globalThis.setTimeout(fn, ms),
  };
}

/**
 * Saves data as a file: a Blob of the given type behind a temporary object address,
 * clicked through a hidden link carrying the file name. The address is revoked one
 * second later even when the click throws, so no decrypted copy stays reachable.
 */
export function downloadBlob(
  name: string,
  data: BlobPart | readonly BlobPart[],
  type: string,
  env: DownloadEnv = pageEnv(),
): void {
  const parts: BlobPart[] = Array.isArray(data) ? [...(data as readonly BlobPart[])] : [data as BlobPart];
  const url = env.URL.createObjectURL(new Blob(parts, { type }));
  const link = env.document.createElement("a");
  link.href = url;
  link.download = name;
  link.rel = "noopener";
  link.hidden = true;
  env.document.body.append(link);
  try {
    link.click();
  } finally {
    link.remove();
    env.setTimeout(() => env.URL.revokeObjectURL(url), REVOKE_AFTER_MS);
  }
}

/**
 * What became of a saved file. In the desktop window the host asks where to save and reports
 * back ("saved" with the place to show, "cancelled" when the dialog was dismissed, "failed");
 * in a plain browser tab the browser takes over and the page only knows it "started".
 */
export type SaveOutcome =
  { kind: "saved"; place: string } | { kind: "cancelled" } | { kind: "failed" } | { kind: "started" };

/** The window event through which the host reports each download's outcome. */
export const DOWNLOAD_EVENT = "vanta-download";

export interface SaveEnv extends DownloadEnv {
  /** Whether the desktop host is there to ask where to save and to report back. */
  host: boolean;
  events: Pick<EventTarget, "addEventListener" | "removeEventListener">;
}

function saveEnv(): SaveEnv {
  return { ...pageEnv(), host: hasHost(), events: globalThis.window };
}

function outcomeOf(detail: unknown): SaveOutcome | null {
  if (typeof detail !== "object" || detail === null) return null;
  const { outcome, place } = detail as { outcome?: unknown; place?: unknown };
  if (outcome === "saved" && typeof place === "string" && place !== "") return { kind: "saved", place };
  if (outcome === "cancelled") return { kind: "cancelled" };
  if (outcome === "failed") return { kind: "failed" };
  return null;
}

/**
 * Saves data as a file and resolves with what became of it. With the host the object address
 * lives until the host has reported (its save dialog may stay open a while) and is revoked at
 * once then; without it, this is `downloadBlob`.
 */
export function saveFile(
  name: string,
  data: BlobPart | readonly BlobPart[],
  type: string,
  env: SaveEnv = saveEnv(),
): Promise<SaveOutcome> {
  if (!env.host) {
    downloadBlob(name, data, type, env);
    return Promise.resolve({ kind: "started" });
  }
  const parts: BlobPart[] = Array.isArray(data) ? [...(data as readonly BlobPart[])] : [data as BlobPart];
  const url = env.URL.createObjectURL(new Blob(parts, { type }));
  return new Promise<SaveOutcome>((resolve, reject) => {
    const listener = (event: Event) => {
      const detail: unknown = (event as CustomEvent).detail;
      if ((detail as { url?: unknown } | null)?.url !== url) return;
      const outcome = outcomeOf(detail);
      if (!outcome) return;
      env.events.removeEventListener(DOWNLOAD_EVENT, listener);
      env.URL.revokeObjectURL(url);
      resolve(outcome);
    };
    env.events.addEventListener(DOWNLOAD_EVENT, listener);
    const link = env.document.createElement("a");
    link.href = url;
    link.download = name;
    link.rel = "noopener";
    link.hidden = true;
    env.document.body.append(link);
    try {
      link.click();
    } catch (error) {
      env.events.removeEventListener(DOWNLOAD_EVENT, listener);
      env.URL.revokeObjectURL(url);
      reject(error instanceof Error ? error : new Error(String(error)));
    } finally {
      link.remove();
    }
  });
}

/** "Saved to ~/Downloads/orlo-money-2027-01-02.vanta.": where a saved file went. */
export function savedText(place: string): string {
  return `Saved to ${place}.`;
}

/** The text that tells what became of a file, or "" when there is nothing to tell. */
export function outcomeText(outcome: SaveOutcome, failed: string): string {
  if (outcome.kind === "saved") return savedText(outcome.place);
  if (outcome.kind === "failed") return failed;
  return "";
}
