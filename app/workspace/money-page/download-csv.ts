// Offers a CSV text as a download; the temporary address is revoked a second later.
import { CSV_EXPORT_TYPE } from "../../money/csv-export";

export function downloadCsv(
  name: string,
  text: string,
  env: { document: Document; URL: typeof URL; setTimeout: (fn: () => void, ms: number) => unknown } = {
    document: globalThis.document,
    URL: globalThis.URL,
    setTimeout: (fn, ms) => globalThis.setTimeout(fn, ms),
  },
): void {
  const url = env.URL.createObjectURL(new Blob([text], { type: CSV_EXPORT_TYPE }));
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
