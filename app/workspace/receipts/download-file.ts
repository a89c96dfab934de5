// The download edge: a blob behind a temporary object address, revoked one second later.
export interface DownloadEnv {
  document: Document;
  URL: Pick<typeof URL, "createObjectURL" | "revokeObjectURL">;
  setTimeout: (fn: () => void, ms: number) => unknown;
}

const browser = (): DownloadEnv => ({
  document: globalThis.document,
  URL: globalThis.URL,
  setTimeout: (fn, ms) => globalThis.setTimeout(fn, ms),
});

export function downloadBlob(name: string, blob: Blob, env: DownloadEnv = browser()): void {
  const url = env.URL.createObjectURL(blob);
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
    env.setTimeout(() => env.URL.revokeObjectURL(url), 1_000);
  }
}
