    DATE          QWELL         QS
  2023060100       2.0000       0.4172
