// Bundles a harness module with Vite for end-to-end tests and serves it beside the
// built page (through the page server's `extra` map), under the page's own policy.
import { build } from "vite";
import { fileURLToPath } from "node:url";
import type { PageServer } from "../support/server";

const root = fileURLToPath(new URL("../../", import.meta.url));

export async function bundleHarness(entry: string): Promise<string> {
  const result = await build({
    configFile: false,
    root,
    logLevel: "silent",
    build: {
      write: false,
      minify: false,
      lib: { entry: fileURLToPath(new URL(entry, import.meta.url)), formats: ["es"], fileName: "harness" },
    },
  });
  const outputs = Array.isArray(result) ? result : [result];
  for (const out of outputs) {
    if (!("output" in out)) continue;
    for (const chunk of out.output) if (chunk.type === "chunk" && chunk.isEntry) return chunk.code;
  }
  throw new Error("harness bundle has no entry chunk");
}

/** Serves /vault-harness.html and its module; returns the page address. */
export async function serveHarness(server: PageServer, entry = "./vault-harness.ts"): Promise<string> {
  const code = await bundleHarness(entry);
  server.extra.set("/vault-harness.js", { type: "text/javascript; charset=utf-8", body: code });
  server.extra.set("/vault-harness.html", {
    type: "text/html; charset=utf-8",
    body: '<!doctype html><html><head><meta charset="utf-8"><title>harness</title><script type="module" src="/vault-harness.js"></script></head><body></body></html>',
  });
  return `${server.origin}/vault-harness.html`;
}
