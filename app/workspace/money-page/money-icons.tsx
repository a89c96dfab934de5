// The money workspace's navigation icons: one stroke, currentColor, 24-unit grid,
// drawn like the shared icon set so both sit together in the rail.
import type { ReactElement } from "react";

export type MoneyIconName =
  "gauge" | "receipt" | "banknote" | "coins" | "repeat" | "building" | "chart" | "filter";

const paths: Record<MoneyIconName, ReactElement> = {
  gauge: (
    <>
      <path d="M4 16a8 8 0 1 1 16 0" />
      <path d="m12 16 4-5" />
      <path d="M4 19.5h16" />
    </>
  ),
  receipt: (
    <>
      <path d="M6 3.5h12v17l-2.5-1.5-2 1.5-1.5-1.5-1.5 1.5-2-1.5L6 20.5Z" />
      <path d="M9 8h6M9 11.5h6M9 15h3.5" />
    </>
  ),
  banknote: (
    <>
      <rect x="2.5" y="6.5" width="19" height="11" rx="2" />
      <circle cx="12" cy="12" r="2.5" />
      <path d="M6 9.5v5M18 9.5v5" />
    </>
  ),
  coins: (
    <>
      <ellipse cx="9" cy="7" rx="5.5" ry="2.5" />
      <path d="M3.5 7v4c0 1.4 2.5 2.5 5.5 2.5s5.5-1.1 5.5-2.5V7" />
      <path d="M9.5 16.5c.9 1.2 3 2 5.5 2 3 0 5.5-1.1 5.5-2.5v-4c0-1.4-2.5-2.5-5.5-2.5" />
    </>
  ),
  repeat: (
    <>
      <path d="M4 11V9.5a3 3 0 0 1 3-3h12M16 3.5l3 3-3 3" />
      <path d="M20 13v1.5a3 3 0 0 1-3 3H5M8 20.5l-3-3 3-3" />
    </>
  ),
  building: (
    <>
      <path d="M3.5 20.5h17M5 20.5V9.5l7-5 7 5v11" />
      <path d="M9 20.5v-5h6v5M9 11h.01M15 11h.01" />
    </>
  ),
  chart: (
    <>
      <path d="M3.5 20.5h17M3.5 20.5v-17" />
      <path d="m7 15 4-4 3 3 5.5-6" />
    </>
  ),
  filter: <path d="M4 5h16l-6 7.5v5.5l-4 2v-7.5Z" />,
};

export function MoneyIcon({ name, size = 18 }: { name: MoneyIconName; size?: number }) {
  return (
    <svg
      width={size}
      height={size}
      viewBox="0 0 24 24"
      fill="none"
      stroke="currentColor"
      strokeWidth={1.6}
      strokeLinecap="round"
      strokeLinejoin="round"
      aria-hidden="true"
      focusable="false"
    >
      {paths[name]}
    </svg>
  );
}
