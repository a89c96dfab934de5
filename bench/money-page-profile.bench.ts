// Where the money page spends its time: a CPU profile (Chromium's profiler over the
// debugging protocol) of each timed interaction at 20,000 records, summed by self time
// per function. Build without minifying for readable names:
//   npx vite build --logLevel warn --minify false && \
//   npx vitest run --config bench/money-page.vitest.config.ts bench/money-page-profile.bench.ts
// PROFILE_DIR=build/prof also writes each .cpuprofile (open in DevTools).
import { writeFile, mkdir } from "node:fs/promises";
import { it } from "vitest";
import type { Page } from "../e2e/support/browser";
import { benchPage } from "./interaction-harness";

const RECORDS = Number(process.env.MONEY_BENCH_RECORDS ?? 20_000);
const OUT = process.env.PROFILE_DIR;

const bench = benchPage();

interface ProfileNode {
  id: number;
  callFrame: { functionName: string; url: string; lineNumber: number };
  hitCount?: number;
}
interface Profile {
  nodes: ProfileNode[];
  samples: number[];
  timeDeltas: number[];
}

function selfTimes(profile: Profile, top = 18): string {
  const byNode = new Map<number, number>();
  profile.samples.forEach((id, i) => byNode.set(id, (byNode.get(id) ?? 0) + (profile.timeDeltas[i] ?? 0)));
  const byName = new Map<string, number>();
  let total = 0;
  for (const node of profile.nodes) {
    const us = byNode.get(node.id) ?? 0;
    const f = node.callFrame;
    if (f.functionName === "(idle)" || f.functionName === "(program)") continue;
    total += us;
    const file = f.url.split("/").pop() ?? "";
    const name = `${f.functionName || "(anonymous)"} ${file}:${f.lineNumber + 1}`;
    byName.set(name, (byName.get(name) ?? 0) + us);
  }
  const lines = [...byName]
    .sort((a, b) => b[1] - a[1])
    .slice(0, top)
    .map(([name, us]) => `  ${(us / 1000).toFixed(1).padStart(7)} ms  ${name}`);
  return [`  total busy ${(total / 1000).toFixed(1)} ms`, ...lines].join("\n");
}

async function profiled(page: Page, name: string, act: () => Promise<void>): Promise<void> {
  const cdp = await page.context().newCDPSession(page);
  await cdp.send("Profiler.enable");
  await cdp.send("Profiler.setSamplingInterval", { interval: 200 });
  await cdp.send("Profiler.start");
  await act();
  await page.waitForTimeout(400);
  const { profile } = (await cdp.send("Profiler.stop")) as unknown as { profile: Profile };
  console.log(`${name}\n${selfTimes(profile)}`);
  if (OUT) {
    await mkdir(OUT, { recursive: true });
    await writeFile(`${OUT}/${name.replace(/\W+/g, "-")}.cpuprofile`, JSON.stringify(profile));
  }
  await cdp.detach();
}

it("profiles the money page's interactions", async () => {
  const { page } = await bench.open({
    records: RECORDS,
    seed: 1,
    hash: "#/notes",
  });
  const view = (label: string) =>
    page.getByRole("group", { name: "Finance navigation" }).getByRole("button", { name: label, exact: true });
  const search = page.getByRole("searchbox", { name: "Search transactions" });
  await page.getByRole("heading", { name: "Monthly overview" }).waitFor();
  await profiled(page, "switch view", () => view("Expenses").click());
  await search.waitFor();
  await profiled(page, "search 1 char", () => search.press("q"));
  await search.press("Backspace");
  await profiled(page, "change month", () => page.getByRole("button", { name: "Previous month" }).click());
  const period = page.getByRole("combobox", { name: "Period filter" });
  await profiled(page, "all dates", async () => {
    await period.selectOption("all");
  });
  await period.selectOption("month");
  await search.fill("");
  await profiled(page, "typing", () => search.pressSequentially("mercator", { delay: 60 }));
  await profiled(page, "back to overview", () => view("Overview").click());
}, 600_000);
