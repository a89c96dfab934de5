// Page model of the CSV review panel, found by role and accessible name.
import { build } from "vite";
import { fileURLToPath } from "node:url";
import type { Page } from "playwright-core";
import type { PageServer } from "./server";

const root = fileURLToPath(new URL("../../", import.meta.url));

/** Bundles the CSV harness with its style sheets and serves it as /csv-harness.html. */
export async function serveCsvHarness(server: PageServer): Promise<string> {
  const result = await build({
    configFile: false,
    root,
    logLevel: "silent",
    // Library builds leave React's mode switch to the bundler that uses them.
    define: { "process.env.NODE_ENV": JSON.stringify("development") },
    build: {
      write: false,
      minify: false,
      cssCodeSplit: false,
      assetsInlineLimit: 0,
      lib: {
        entry: fileURLToPath(new URL("../harness/csv-harness.tsx", import.meta.url)),
        formats: ["es"],
        fileName: "csv-harness",
        cssFileName: "csv-harness",
      },
    },
  });
  const outputs = Array.isArray(result) ? result : [result];
  const links: string[] = [];
  for (const out of outputs) {
    if (!("output" in out)) continue;
    for (const item of out.output) {
      if (item.type === "chunk" && item.isEntry) {
        server.extra.set("/csv-harness.js", { type: "text/javascript; charset=utf-8", body: item.code });
      } else if (item.type === "asset" && item.fileName.endsWith(".css")) {
        const path = `/${item.fileName}`;
        server.extra.set(path, { type: "text/css; charset=utf-8", body: String(item.source) });
        links.push(`<link rel="stylesheet" href="${path}">`);
      }
    }
  }
  server.extra.set("/csv-harness.html", {
    type: "text/html; charset=utf-8",
    body: `<!doctype html><html lang="en"><head><meta charset="utf-8"><meta name="viewport" content="width=device-width, initial-scale=1"><title>Import statement</title>${links.join("")}<script type="module" src="/csv-harness.js"></script></head><body></body></html>`,
  });
  return `${server.origin}/csv-harness.html`;
}

export class CsvReview {
  constructor(readonly page: Page) {}

  get panel() {
    return this.page.getByRole("region", { name: "Import statement" });
  }
  button(name: string | RegExp) {
    return this.page.getByRole("button", { name });
  }
  select(label: string) {
    return this.panel.getByLabel(label, { exact: true });
  }
  get errorLine() {
    return this.panel.locator(".csv-error");
  }

  async open(): Promise<void> {
    await this.page.getByRole("button", { name: "Import statement" }).click();
    await this.panel.waitFor();
  }
  async chooseFile(name: string, content: string | Buffer): Promise<void> {
    await this.panel.getByLabel("CSV file").setInputFiles({
      name,
      mimeType: "text/csv",
      buffer: typeof content === "string" ? Buffer.from(content, "utf8") : content,
    });
  }
  async review(): Promise<void> {
    await this.button(/^Review \d+ rows?$/).click();
    await this.panel.getByRole("heading", { name: "Review before importing" }).waitFor();
  }
  rowBox(title: string) {
    return this.panel.getByRole("checkbox", { name: new RegExp(`^${title} · `) });
  }
  transactions(): Promise<string[]> {
    return this.page.evaluate(() => window.csvHarness.transactions());
  }
}
