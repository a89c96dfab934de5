import { createServer, type IncomingMessage, type Server, type ServerResponse } from "node:http";
import { readFile } from "node:fs/promises";
import { extname, join, normalize } from "node:path";
import { fileURLToPath } from "node:url";

const pageRoot = fileURLToPath(new URL("../../build/page/", import.meta.url));

const contentTypes: Record<string, string> = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".css": "text/css; charset=utf-8",
  ".svg": "image/svg+xml",
  ".png": "image/png",
  ".ico": "image/x-icon",
  ".woff2": "font/woff2",
  ".txt": "text/plain; charset=utf-8",
  ".json": "application/json",
};

/** The Content-Security-Policy a document declares in its meta element; `source` names it in the error. */
export function declaredPolicy(html: string, source: string): string {
  const match = /http-equiv="Content-Security-Policy" content="([^"]*)"/.exec(html);
  if (!match?.[1]) throw new Error(`${source} has no Content-Security-Policy`);
  return match[1];
}

/** The policy the page's own document declares, sent as a header too, as the host does. */
export async function pagePolicy(): Promise<string> {
  return declaredPolicy(await readFile(join(pageRoot, "index.html"), "utf8"), "build/page/index.html");
}

export interface PageServer {
  origin: string;
  /** Extra files served beside the built page, keyed by absolute path. */
  extra: Map<string, { type: string; body: string | Buffer }>;
  close(): Promise<void>;
}

/** Serves build/page on 127.0.0.1 (a secure context, like the host's app origin). */
export async function startPageServer(): Promise<PageServer> {
  const policy = await pagePolicy();
  const extra = new Map<string, { type: string; body: string | Buffer }>();
  async function serve(req: IncomingMessage, res: ServerResponse): Promise<void> {
    const path = decodeURIComponent(new URL(req.url ?? "/", "http://x").pathname);
    const key = path === "/" ? "/index.html" : path;
    const added = extra.get(key);
    if (added) {
      res.writeHead(200, { "content-type": added.type, "cache-control": "no-store" });
      res.end(added.body);
      return;
    }
    const file = normalize(join(pageRoot, key));
    if (!file.startsWith(pageRoot)) {
      res.writeHead(404).end();
      return;
    }
    try {
      const body = await readFile(file);
      res.writeHead(200, {
        "content-type": contentTypes[extname(file)] ?? "application/octet-stream",
        "content-security-policy": policy,
        "cache-control": "no-store",
      });
      res.end(body);
    } catch {
      res.writeHead(404).end();
    }
  }
  // A malformed address (bad percent-encoding) is a bad request, not a crash of the run.
  const server: Server = createServer((req, res) => {
    serve(req, res).catch(() => res.writeHead(400).end());
  });
  await new Promise<void>((resolve) => server.listen(0, "127.0.0.1", resolve));
  const address = server.address();
  if (!address || typeof address === "string") throw new Error("no server address");
  return {
    origin: `http://127.0.0.1:${address.port}`,
    extra,
    close: () => new Promise((resolve) => server.close(() => resolve())),
  };
}
