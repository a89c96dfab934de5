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
